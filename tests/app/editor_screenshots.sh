#!/usr/bin/env bash
# The developer editor in a window: the list with an icon of each kind's
# colour, raised above the upgrade buttons of the start screen, and the form
# of an upgrade with its rows (labels left, light input boxes right).
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/open.json" <<J
[{"frame": 5, "press": "UI/StartPanel/SafeArea/DeveloperButton"},
 {"frame": 9, "screenshot": "$D/list.png"},
 {"frame": 10, "press": "UI/VariableEditor/SafeArea/Window/List/PowerUpgrade"},
 {"frame": 14, "screenshot": "$D/form.png"}]
J
"$BIN" --frames 16 --dt 0.0166667 --save-dir "$D/s" --set developer.editor=true --script "$D/open.json" \
  --dump-state "$D/state.json" 2>"$D/err.txt"
APP_TESTS="$SRC/tests/app" python3 - "$D" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d = sys.argv[1]
state = json.load(open(f"{d}/state.json"))
assert not [l for l in state["log"] if l.startswith("ERROR: ") or "GL error" in l], state["log"]

def near(c, want, tol=40):
    return all(abs(a - b) <= tol for a, b in zip(c, want))

def count(px, x0, y0, x1, y1, test):
    return sum(1 for x in range(x0, x1) for y in range(y0, y1) if test(px(x, y)))

# 720 x 1280 window: 2/3 pixel per canvas unit; y counted from the top.
w, h, px = read_png(f"{d}/list.png")
icons = {  # list button -> icon centre, colour of its kind
    "PlayerSpeed (float)": ((85, 160), (140, 77, 204)),
    "PlatformLimits (range)": ((405, 160), (230, 133, 31)),
    "PowerUpgrade (upgrade)": ((85, 328), (237, 184, 26)),
    "EditorIntList": ((85, 496), (33, 148, 148)),
    "EditorBool": ((85, 580), (51, 168, 77)),
    "EditorInt": ((405, 580), (209, 64, 69)),
}
for name, ((x, y), colour) in icons.items():
    hits = count(px, x - 20, y - 20, x + 20, y + 20, lambda c: near(c, colour))
    assert hits > 200, (name, "icon colour missing", px(x - 15, y - 15))
    # The name label to its right.
    assert count(px, x + 45, y - 15, x + 200, y + 15, lambda c: min(c) > 200) > 60, (name, "no label")
# Raised by 250 units: the green Start button sits 167 px higher than it
# would without the upgrade buttons on the start screen.
green = lambda c: near(c, (51, 168, 77))
assert count(px, 330, 825, 390, 860, green) > 1000, "no Start button where the raised list puts it"
assert count(px, 330, 990, 390, 1025, green) == 0, "Start button at the unraised place"

w, h, px = read_png(f"{d}/form.png")
for i, row in enumerate(["Name", "Upgrade Max Level", "Initial Price", "Initial Value",
                         "Increase Per Level", "Increase Of Increase"]):
    y = 153 + 68 * i
    assert count(px, 380, y - 20, 660, y + 20, lambda c: min(c) > 225) > 3000, (row, "no input box")
    assert count(px, 60, y - 15, 300, y + 15, lambda c: min(c) > 200) > 80, (row, "no label")
    # The typed text inside the box, dark on light.
    assert count(px, 380, y - 15, 520, y + 15, lambda c: max(c) < 90) > 30, (row, "no text in the box")
print("editor screenshots ok")
PY
