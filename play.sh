#!/usr/bin/env bash
# Installs what is missing, builds in build/ and plays. Arguments go to carrunner.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display here; the autoplay bot plays 13000 frames headless (Levels 1 to 3 and on)."
  state=$(mktemp)
  trap 'rm -f "$state"' EXIT
  build/carrunner --headless --autoplay --frames 13000 --dump-state "$state" "$@"
  python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
print("scene:", d["scene"], " screen:", d["screen"], " frames:", d["frames"])
print("saved:", json.dumps(d["saved"], sort_keys=True))
print("log:")
for line in d["log"]:
    print("  " + line)' "$state"
  exit 0
fi
exec build/carrunner "$@"
