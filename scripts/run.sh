#!/usr/bin/env bash
# Installs what is needed, builds the game folder (build/release/game: the
# executable beside its data/ folder, made from data/ and its recipes) and
# runs the game there, its working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/game/ambervale ]; then
  cd build/release/game
  exec ./ambervale
fi
echo "The game does not start yet: its process entry is still to come."
