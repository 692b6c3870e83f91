#!/usr/bin/env bash
# Installs what is needed, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test; threaded tests also run
# under ThreadSanitizer. Real-window tests get a virtual display when none is set.
# A test that fails is run a second time (the presets); what any failed run
# said is printed again at the end, also where the second run passed.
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
status=0
run_display ctest --preset tsan -j "$jobs" || status=$?
tsan_report=$(python3 scripts/failed_tests.py build/tsan)
if [ "$status" -ne 0 ]; then printf '%s\n' "$tsan_report"; exit "$status"; fi

cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
status=0
run_display ctest --preset test -j "$jobs" || status=$?
[ -z "$tsan_report" ] || printf '%s\n' "$tsan_report"
python3 scripts/failed_tests.py build/test
[ "$status" -eq 0 ] || exit "$status"
