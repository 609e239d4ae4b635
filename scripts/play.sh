#!/usr/bin/env bash
# Installs what is missing, builds and runs the game. With no display, plays
# level 1's recorded solution headless, saves a screenshot and prints the outcome.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target bloom
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/app/bloom "$@"
fi
echo "No display found: playing level 1's recorded solution headless." >&2
exec ./build/app/bloom --headless --level 1 --replay tests/levels/Level1.json --until-end \
  --screenshot build/level1.png "$@"
