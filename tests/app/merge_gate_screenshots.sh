#!/usr/bin/env bash
# The merge gate level in a window, through tools/merge_gate_screenshots.sh:
# the grid's slots show and no outline; a gate held over an equal one is rimmed green,
# over a different one red; an empty lane under a dragged gate lights green.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
bash "$SRC/tools/merge_gate_screenshots.sh" "$D" "$BIN" >/dev/null
APP_TESTS="$SRC/tests/app" python3 - "$D" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d = sys.argv[1]
state = json.load(open(f"{d}/merge-gate-shots.json"))
assert not [l for l in state["log"] if l.startswith("ERROR: ") or "GL error" in l], state["log"]

shots = {n: read_png(f"{d}/merge-gate-{n}.png") for n in ("grid", "drag-green", "drag-red", "lane")}

def count(name, test, box=None):
    """Pixels that pass, every other one in each direction."""
    w, h, px = shots[name]
    x0, y0, x1, y1 = box or (0, 0, w, h)
    return sum(1 for x in range(x0, x1, 2) for y in range(y0, y1, 2) if test(px(x, y)))

green = lambda p: p[1] > 230 and p[0] < 60 and p[2] < 60   # the outline's (0, 1, 0), unlit
red = lambda p: p[0] > 230 and p[1] < 60 and p[2] < 60     # brighter than the road's red kerbs
lit = lambda p: p[1] > p[0] + 40 and p[1] > p[2] + 40      # the lane's see-through green over the road
lane = (140, 470, 330, 580)                                # Track/Lane01 on screen
slot = lambda p: p[2] > 170 and p[0] > 120 and p[2] > p[0] + 15 and p[2] < 250  # a slot's pale blue
# The slots are drawn at their mesh size, not their object's scale of 0.01.
assert count("grid", slot, (0, 640, 720, 1100)) > 15000, "the grid's slots are not drawn"
world = (0, 380, 720, 1100)                                # the track and the grid, below the HUD
assert count("grid", green, world) == 0 and count("grid", red, world) == 0, "an outline before any drag"
assert count("drag-green", green, world) > 120 and count("drag-green", red, world) == 0, "no green rim over the equal gate"
assert count("drag-red", red, world) > 120 and count("drag-red", green, world) == 0, "no red rim over the other gate"
assert count("grid", lit, lane) < 120, "the lane is lit before any drag"
assert count("lane", lit, lane) > 500, "the lane under the dragged gate is not lit"
print("merge gate screenshots ok")
PY
