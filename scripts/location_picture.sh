#!/usr/bin/env bash
# Makes docs/location.png, the README's picture of a location, from the
# running game: the story test of the first location plays it end to end in
# the test build and captures frames on the way (build/test/e2e/); its
# capture at the baker's window, in 256 colours, becomes the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
test_name=StoryLocations.TheSquareWithItsTutorialLeadsToTheMill
capture=build/test/e2e/${test_name}_loc_1_baker.png

cmake --preset test >/dev/null
cmake --build --preset test -j 8 --target tests_e2e
rm -f "$capture"
# Not among ctest's tests (the story is played there once, by Playthrough).
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp build/test/tests/tests_e2e --gtest_filter="$test_name"
mkdir -p docs
# Debian's Python has Pillow (a pyenv python3 may come first on PATH).
/usr/bin/python3 - "$capture" docs/location.png <<'PY'
import sys
from PIL import Image
frame = Image.open(sys.argv[1]).convert("RGB")
frame.quantize(256, method=Image.Quantize.FASTOCTREE).save(sys.argv[2], optimize=True)
PY
echo "docs/location.png made from $capture"
