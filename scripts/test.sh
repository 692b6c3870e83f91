#!/usr/bin/env bash
# Installs what is needed, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test; threaded tests also run
# under ThreadSanitizer. Real-window tests get a virtual display when none is set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# The server keeps going when its last client leaves (-noreset): the tests
# come and go as clients all the time, and a reset between two of them only
# delays, or drops, the next one's connection.
run_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; fi
}

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
run_display ctest --preset tsan -j "$jobs" || { rc=$?; python3 scripts/failed_tests.py build/tsan; exit $rc; }

cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
run_display ctest --preset test -j "$jobs" || { rc=$?; python3 scripts/failed_tests.py build/test; exit $rc; }
