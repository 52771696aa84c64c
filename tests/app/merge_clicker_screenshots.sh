#!/usr/bin/env bash
# The merge clicker in a window: a saved row of ten balls of mixed levels, each
# drawn in its level's colour where the camera puts it; then two bought balls
# meeting at the merge point. With a third argument the pictures are also
# copied there (docs/screenshots).
set -euo pipefail
BIN=$1
SRC=$2
OUT=${3:-}
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/ten.json" <<J
[{"frame": 2, "command": "set-saved", "key": "ClickerBalls", "type": "text", "value": "1213452341"},
 {"frame": 3, "command": "restart"},
 {"frame": 6, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 480},
 {"frame": 8, "press": "UI/StartPanel/SafeArea/StartArea"},
 {"frame": 50, "screenshot": "$D/clicker-balls.png"}]
J
cat > "$D/merge.json" <<J
[{"frame": 2, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 100},
 {"frame": 5, "press": "UI/StartPanel/SafeArea/StartArea"},
 {"frame": 10, "press": "UI/UpgradePanel/Buttons/AddBall"},
 {"frame": 14, "press": "UI/UpgradePanel/Buttons/AddBall"},
 {"frame": 20, "press": "UI/UpgradePanel/Buttons/Merge"},
 {"frame": 48, "screenshot": "$D/clicker-merge.png"}]
J
"$BIN" --game merge-clicker --frames 50 --dt 0.0166667 --save-dir "$D/a" --script "$D/ten.json" \
  --dump-state "$D/ten-state.json" 2>"$D/err1.txt"
"$BIN" --game merge-clicker --frames 48 --dt 0.0166667 --save-dir "$D/b" --script "$D/merge.json" \
  --dump-state "$D/merge-state.json" 2>"$D/err2.txt"
APP_TESTS="$SRC/tests/app" python3 - "$D" "$SRC" <<'PY'
import json, math, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d, src = sys.argv[1:]
level = json.load(open(f"{src}/content/merge-clicker/scenes/Level 1.json"))
world = next(o for o in level["objects"] if o.get("name") == "World")
cam = next(o for o in world["children"] if o["name"] == "Main Camera")
fov = next(c for c in cam["components"] if c["type"] == "Camera")["fieldOfView"]
colours = {a["name"]: a["color"][:3] for a in json.load(open(f"{src}/content/merge-clicker/assets/materials.json"))["assets"]}
names = ["one", "two", "three", "four", "five"]
looks = [colours[m] for m in ("BallOne", "BallTwo", "BallThree", "BallFour", "BallFive")]

def screen(p, w=720, h=1280):
    # The camera only pitches: right is +x, forward tilts down by the pitch.
    t = math.radians(cam["rotation"][0])
    dx, dy, dz = (p[i] - cam["position"][i] for i in range(3))
    fwd = -dy * math.sin(t) + dz * math.cos(t)
    up = dy * math.cos(t) + dz * math.sin(t)
    k = math.tan(math.radians(fov) / 2)
    return round((dx / (fwd * k * w / h) + 1) / 2 * w), round((1 - up / (fwd * k)) / 2 * h)

def state(name):
    s = json.load(open(f"{d}/{name}-state.json"))
    assert (s["scene"], s["screen"]) == ("Level 1", "ClickerGamePlayPanel"), (name, s["scene"], s["screen"])
    assert not [l for l in s["log"] if l.startswith("ERROR: ") or "GL error" in l], (name, s["log"])
    return s

def balls(s):
    return [(o["position"], o["text"]) for o in s["objects"] if o["path"] == "Ball/Label" and o["active"]]

def closest_look(c):
    # Lighting scales the colour; its direction tells the level.
    n = lambda v: [x / max(1e-6, math.sqrt(sum(y * y for y in v))) for y in [0] for x in v]
    cn = n(c)
    return min(range(5), key=lambda i: sum((a - b) ** 2 for a, b in zip(cn, n(looks[i]))))

# Ten balls: each one's upper half in its level's colour (the label sits on the middle).
s = state("ten")
row = balls(s)
assert sorted(round(p[0], 2) for p, _ in row) == [round(-2.0 + 0.5 * i, 2) for i in range(10)], row
_, _, px = read_png(f"{d}/clicker-balls.png")
for p, text in row:
    x, y = screen((p[0], p[1] + 0.14, p[2] + 0.26))  # the label is 0.26 in front of the ball
    got = px(x, y)
    assert sum(got) > 60, (text, x, y, got)
    assert names[closest_look(got)] == text, (text, (x, y), got)

# Two balls meeting: both within a step of the merge point, drawn there.
s = state("merge")
pair = balls(s)
assert [t for _, t in pair] == ["one", "one"], pair
merge = (0.0, 1.5, -3.0)
for p, _ in pair:
    assert math.dist((p[0], p[1], p[2] + 0.26), merge) < 0.25, pair
_, _, px = read_png(f"{d}/clicker-merge.png")
x, y = screen((0.0, 1.64, -3.0))
assert names[closest_look(px(x, y))] == "one" and min(px(x, y)) > 120, (x, y, px(x, y))
print("merge clicker screenshots ok")
PY
if [ -n "$OUT" ]; then cp "$D/clicker-balls.png" "$D/clicker-merge.png" "$OUT/"; fi
