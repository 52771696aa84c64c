#!/usr/bin/env bash
# Takes the merge gate window screenshots into OUT: the grid with several
# versions, a drag with the green outline over an equal gate, one with the red
# outline over a different gate, and an empty lane lit under a dragged gate.
# Runs on its own virtual display when xvfb-run is there.
#   tools/merge_gate_screenshots.sh OUT [BIN]
set -euo pipefail
OUT=${1:?usage: tools/merge_gate_screenshots.sh OUT [BIN]}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BIN=${2:-$SRC/build/carrunner}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
if [ -z "${CARRUNNER_OWN_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export CARRUNNER_OWN_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 720x1280x24" bash "$0" "$OUT" "$BIN"
fi
export SDL_AUDIODRIVER=dummy
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT
python3 - "$OUT" > "$T/shots.json" <<'PY'
import json, sys
out = sys.argv[1]
grid = {"Slot01": 1, "Slot02": 1, "Slot03": 2, "Slot05": 3, "Slot06": 4, "Slot08": 5, "Slot10": 2, "Slot11": 1,
        "Lane02": 3}
s = [{"frame": 1, "command": "set-saved", "key": k, "type": "pair", "value": [1, v]} for k, v in grid.items()]
s += [{"frame": 1, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 1000},
      {"frame": 20, "press": "UI/StartPanel"},
      {"frame": 50, "screenshot": out + "/merge-gate-grid.png"},
      {"frame": 60, "pointer": "down", "at": "Grid/Slot01"}]
# Glide from the lifted slot to the next stop, a few pixels a frame, then hold there.
# Held a little right of the spot, as a finger holds it, so the gate under it shows too.
def glide(first, to, frames, dx=0):
    return [{"frame": first + i, "pointer": "held", "at": to, "dx": dx, "dy": 24 * (frames - 1 - i) / frames}
            for i in range(frames)]
s += glide(61, "Grid/Slot02", 8, 70) + [{"frame": 72, "screenshot": out + "/merge-gate-drag-green.png"}]
s += glide(73, "Grid/Slot03", 8, 70) + [{"frame": 84, "screenshot": out + "/merge-gate-drag-red.png"}]
s += glide(85, "Track/Lane01", 8) + [{"frame": 96, "screenshot": out + "/merge-gate-lane.png"}]
print(json.dumps(s))
PY
"$BIN" --game merge-gate --dt 0.0166667 --frames 97 --save-dir "$T/save" --script "$T/shots.json" \
  --set render.pacing=false --dump-state "$OUT/merge-gate-shots.json" >"$T/log" 2>&1 || { cat "$T/log"; exit 1; }
ls "$OUT"
