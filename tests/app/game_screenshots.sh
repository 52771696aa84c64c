#!/usr/bin/env bash
# The real Level 1 in a window: the start screen, then the gameplay HUD over
# the track and the player's car after a scripted start press. Neither picture may be blank, and the
# label areas must hold text-coloured (near white) pixels; the car shows in both.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
"$BIN" --frames 90 --save-dir "$D/a" --screenshot "$D/start.png" --dump-state "$D/start.json" 2>"$D/err1.txt"
echo '[{"frame": 30, "press": "UI/StartPanel"}]' > "$D/press.json"
"$BIN" --frames 90 --save-dir "$D/b" --script "$D/press.json" --screenshot "$D/play.png" --dump-state "$D/play.json" \
  2>"$D/err2.txt"
APP_TESTS="$SRC/tests/app" python3 - "$D" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d = sys.argv[1]
car = {}
for name, screen in (("start", "StartPanel"), ("play", "GamePlayPanel")):
    state = json.load(open(f"{d}/{name}.json"))
    assert state["screen"] == screen, (name, state["screen"])
    assert state["scene"] == "Level 1", state["scene"]
    assert not [l for l in state["log"] if l.startswith("ERROR: ") or "GL error" in l], state["log"]
    w, h, px = read_png(f"{d}/{name}.png")
    colours = {px(x, y) for x in range(0, w, 16) for y in range(0, h, 16)}
    assert len(colours) > 4, (name, "blank picture", colours)

    def white_in(x0, y0, x1, y1):
        return sum(1 for x in range(x0, x1) for y in range(y0, y1) if min(px(x, y)) > 220)

    # The level label sits top centre, the money label top right (pixels from the top).
    assert white_in(260, 20, 460, 95) > 80, (name, "no level text")
    assert white_in(520, 20, 640, 95) > 20, (name, "no money text")
    # The player's orange car stands in the lower half, under the HUD.
    car[name] = sum(1 for x in range(0, w, 2) for y in range(h // 2, h, 2)
                    if px(x, y)[0] > 180 and 70 < px(x, y)[1] < 170 and px(x, y)[2] < 80)
assert car["play"] > 300, ("no player car in the gameplay picture", car)
# The start screen's buttons leave the car in sight: about as much of it as while driving.
assert car["start"] > 0.8 * car["play"], ("the start screen covers the car", car)
print("game screenshots ok")
PY
