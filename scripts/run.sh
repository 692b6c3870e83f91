#!/usr/bin/env bash
# Installs what is needed, builds the game and runs it from the repository,
# whose data/ folder is the game's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/ambervale ]; then
  exec build/release/ambervale
fi
echo "The game does not start yet: its process entry is still to come."
