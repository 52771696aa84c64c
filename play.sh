#!/usr/bin/env bash
# Installs what is missing, builds in build/ and plays. Arguments go to carrunner.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display here; running the game headless for 600 frames and printing its state."
  exec build/carrunner --headless --frames 600 --dump-state - "$@"
fi
exec build/carrunner "$@"
