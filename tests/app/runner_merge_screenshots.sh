#!/usr/bin/env bash
# The runner merge in a window, on a saved grid of mixed objects with holder
# 01 as the weapon's base: the grid with its light on, a drag with the green
# outline over an equal object, one with the red outline over an object of the
# other type, one over an EQUIP slot, and the character on the run. With a
# third argument the pictures are also copied there (docs/screenshots).
set -euo pipefail
BIN=$1
SRC=$2
OUT=${3:-}
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
# Weapons are type 1, metals type 2; pairs are (type, version).
GRID='{"frame": 2, "command": "set-saved", "key": "01", "type": "pair", "value": [1, 3]},
 {"frame": 2, "command": "set-saved", "key": "010", "type": "int", "value": 1},
 {"frame": 2, "command": "set-saved", "key": "IngameWeapon", "type": "int", "value": 3},
 {"frame": 2, "command": "set-saved", "key": "02", "type": "pair", "value": [1, 2]},
 {"frame": 2, "command": "set-saved", "key": "03", "type": "pair", "value": [2, 2]},
 {"frame": 2, "command": "set-saved", "key": "05", "type": "pair", "value": [1, 2]},
 {"frame": 2, "command": "set-saved", "key": "06", "type": "pair", "value": [2, 4]},
 {"frame": 2, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 420},
 {"frame": 3, "command": "restart"},
 {"frame": 8, "press": "UI/StartPanel"}'
# One run: the grid; the weapon on 02 held over the equal one on 05, then over
# the metal on 03, and put back; the version-four metal held over an EQUIP slot
# (the metal's equipped level is 1) and put back; then the run.
held() {  # frame, holder, dy
  echo "{\"frame\": $1, \"pointer\": \"held\", \"at\": \"$2\", \"dy\": $3}"
}
shot() {  # frame, name
  echo "{\"frame\": $1, \"screenshot\": \"$D/runner-merge-$2.png\"}"
}
cat > "$D/run.json" <<J
[$GRID, $(shot 20 grid),
 {"frame": 22, "pointer": "down", "at": "MergeArea/02"}, $(held 24 MergeArea/02 30),
 $(held 26 MergeArea/05 30), $(held 28 MergeArea/05 55), $(shot 31 drag-green),
 $(held 32 MergeArea/03 30), $(held 34 MergeArea/03 55), $(shot 37 drag-red),
 $(held 38 MergeArea/02 0), $(held 40 MergeArea/02 0), {"frame": 42, "pointer": "up", "at": "MergeArea/02"},
 {"frame": 50, "pointer": "down", "at": "MergeArea/06"}, $(held 52 MergeArea/06 30),
 $(held 54 InGame/08 30), $(held 56 InGame/08 40), $(shot 59 equip),
 $(held 60 MergeArea/06 0), $(held 62 MergeArea/06 0), {"frame": 64, "pointer": "up", "at": "MergeArea/06"},
 {"frame": 72, "press": "UI/UpgradePanel/Buttons/Start"}, $(shot 138 run)]
J
run() {  # name, frames
  "$BIN" --game runner-merge --frames "$2" --dt 0.0166667 --save-dir "$D/$1" --script "$D/$1.json" \
    --set render.pacing=false --dump-state "$D/$1-state.json" >"$D/$1.log" 2>&1 \
    || { echo "run $1 failed:"; cat "$D/$1.log"; exit 1; }
}
run run 139
APP_TESTS="$SRC/tests/app" python3 - "$D" "$SRC" <<'PY'
import json, math, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d, src = sys.argv[1:]
level = json.load(open(f"{src}/content/runner-merge/scenes/Level 1.json"))
cam = next(o for o in level["objects"] if o.get("name") == "GridCamera")
fov = next(c for c in cam["components"] if c["type"] == "Camera")["fieldOfView"]

def screen(p, w=720, h=1280):
    # The grid camera only pitches: right is +x, forward tilts down by the pitch.
    t = math.radians(cam["rotation"][0])
    dx, dy, dz = (p[i] - cam["position"][i] for i in range(3))
    fwd = -dy * math.sin(t) + dz * math.cos(t)
    up = dy * math.cos(t) + dz * math.sin(t)
    k = math.tan(math.radians(fov) / 2)
    return round((dx / (fwd * k * w / h) + 1) / 2 * w), round((1 - up / (fwd * k)) / 2 * h)

# The state at the end of the run; the grid is the one every picture shows.
s = json.load(open(f"{d}/run-state.json"))
assert (s["scene"], s["screen"]) == ("Level 1", "GamePlayPanel"), (s["scene"], s["screen"])
assert not [l for l in s["log"] if l.startswith("ERROR: ") or "GL error" in l], s["log"]
o = {x["path"]: x for x in s["objects"]}

def count(px, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(max(0, y0), min(1280, y1)) for x in range(max(0, x0), min(720, x1)) if test(px(x, y)))

yellow = lambda c: c[0] > 200 and c[1] > 170 and c[2] < 120

# The grid: holder 01's lamp lit where the camera puts it, the other lamps dark.
_, _, px = read_png(f"{d}/runner-merge-grid.png")
for n in range(1, 7):
    lamp = o[f"Grid/Light0{n}"]
    assert lamp["active"] == (n == 1), (n, lamp["active"])
    x, y = screen(lamp["position"] if lamp["active"] else o[f"LightSockets/Socket0{n}"]["position"])
    assert yellow(px(x, y)) == (n == 1), (n, (x, y), px(x, y))
assert o["MergeArea/01/Weapon/V3"]["active"] and o["MergeArea/06/Metal/V4"]["active"]

# Drags: the lifted weapon outlined in green over the equal one on 05, in red
# over the metal on 03, and in no other colour; put back, the grid is as it was.
green = lambda c: c[1] > 220 and c[0] < 60 and c[2] < 60
red = lambda c: c[0] > 220 and c[1] < 60 and c[2] < 60
for name, over, yes, no in (("green", "MergeArea/05", green, red), ("red", "MergeArea/03", red, green)):
    _, _, px = read_png(f"{d}/runner-merge-drag-{name}.png")
    x, y = screen(o[over]["position"])
    box = (x - 150, y - 250, x + 150, y + 150)
    assert count(px, box, yes) > 800 and count(px, box, no) == 0, (name, (x, y), count(px, box, yes), count(px, box, no))
for holder, kind in (("02", "Weapon/V2"), ("05", "Weapon/V2"), ("03", "Metal/V2")):
    assert o[f"MergeArea/{holder}/{kind}"]["active"], holder

# Over an EQUIP slot the metal is rimmed green; put back, nothing was equipped.
_, _, px = read_png(f"{d}/runner-merge-equip.png")
x, y = screen(o["InGame/08"]["position"])
box = (x - 150, y - 250, x + 150, y + 150)
assert count(px, box, green) > 800 and count(px, box, red) == 0, ((x, y), count(px, box, green), count(px, box, red))
assert o["MergeArea/06/Metal/V4"]["active"] and not o["Grid/Light06"]["active"]

# The run: the run camera on, the character moved along the track and drawn
# in the middle of the picture (its feet are what the camera looks at).
assert o["RunCamera"]["active"] and o["PlayerRig"]["position"][2] > 6, (o["RunCamera"], o["PlayerRig"])
_, _, px = read_png(f"{d}/runner-merge-run.png")
body = lambda c: c[2] > 170 and c[0] < 120 and 80 < c[1] < 180
assert count(px, (240, 380, 480, 700), body) > 3000, count(px, (240, 380, 480, 700), body)
print("runner merge screenshots ok")
PY
if [ -n "$OUT" ]; then cp "$D"/runner-merge-*.png "$OUT/"; fi
