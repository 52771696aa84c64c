#!/usr/bin/env bash
# The arcade idle Level 1 in a window, played by the joystick as in
# idle_mode.sh: the forest's ring part-way down, the character carrying a full
# stack under its MAX label, the cabin's floor label beside its delivered
# logs, and the level-completed screen. Each picture must show its moment.
# At 30 frames a second, so the window run stays short. IDLE_SHOTS_OUT=DIR keeps
# the pictures (docs/screenshots/idle-*.png were taken so).
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
python3 - "$D" > "$D/shots.json" <<'PY'
import json, sys
d = sys.argv[1]
stick = "UI/GamePlayPanel/HUD/Joystick"
print(json.dumps([
    {"frame": 5, "press": "UI/StartPanel"},
    {"frame": 10, "pointer": "down", "at": stick},
    {"frame": 11, "pointer": "held", "at": stick, "dx": 0, "dy": 300},
    {"frame": 40, "pointer": "up", "at": stick},
    {"frame": 165, "pointer": "down", "at": stick},
    {"frame": 166, "pointer": "held", "at": stick, "dx": 0, "dy": -300},
    {"frame": 225, "pointer": "up", "at": stick},
    {"frame": 57, "screenshot": d + "/ring.png"},
    {"frame": 160, "screenshot": d + "/carry.png"},
    {"frame": 270, "screenshot": d + "/deliver.png"},
    {"frame": 350, "screenshot": d + "/done.png"}]))
PY
"$BIN" --game arcade-idle --dt 0.0333333 --frames 351 --set render.pacing=false --save-dir "$D/save" \
  --script "$D/shots.json" --dump-state "$D/state.json" 2>"$D/err.txt"
if [ -n "${IDLE_SHOTS_OUT:-}" ]; then cp "$D"/{ring,carry,deliver,done}.png "$IDLE_SHOTS_OUT"/; fi
APP_TESTS="$SRC/tests/app" python3 - "$D" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png
d = sys.argv[1]
state = json.load(open(d + "/state.json"))
assert state["screen"] == "LevelCompletedPanel", state["screen"]
assert not [l for l in state["log"] if l.startswith("ERROR: ") or "GL error" in l], state["log"]

pictures = {n: read_png(f"{d}/{n}.png") for n in ("ring", "carry", "deliver", "done")}

def count(name, test, x0=0, y0=0, x1=720, y1=1280):
    w, h, px = pictures[name]
    return sum(1 for x in range(x0, min(x1, w), 2) for y in range(y0, min(y1, h), 2) if test(px(x, y)))

white = lambda p: min(p[:3]) > 225
yellow = lambda p: p[0] > 220 and p[1] > 170 and p[2] < 90
wood = lambda p: 110 < p[0] < 190 and 60 < p[1] < 120 and p[2] < 70
# The ring runs clockwise from the top: its left half has gone, its right half is still there.
left, right = count("ring", white, 180, 520, 360, 760), count("ring", white, 360, 520, 560, 760)
assert right > 150 and left < right / 3, ("ring not part-way down", left, right)
assert count("carry", yellow, 180, 540, 540, 720) > 300, "no MAX label over the carrying character"
assert count("carry", wood, 240, 440, 480, 580) > 300, "no carried logs"
assert count("deliver", white, 200, 640, 520, 760) > 400, "no need label on the cabin's floor"
assert count("deliver", wood, 440, 560, 640, 660) > 100, "no delivered logs beside the cabin"
assert count("done", yellow, 60, 200, 660, 300) > 400, "no LEVEL COMPLETED title"
print("idle screenshots ok")
PY
