#!/usr/bin/env bash
# Kills a child that saves the store in a loop, N times (default 5000), and
# checks the store after each kill. A failure prints the seed and keeps the
# store; rerun with that seed to replay the same delays.
#   scripts/store-kill-test.sh [kills] [seed] [max delay in us]
# Uses the build in ./build (BUILD_DIR to change it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target store_kill >/dev/null
exec "$build/tests/store_kill" "${1:-5000}" "${@:2}"
