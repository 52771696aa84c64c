#!/usr/bin/env bash
# The merge clicker headless: with 500 money, four balls bought and the two
# oldest merged land as "one" at x -1.0 and -0.5 and "two" at -1.5; the buys
# cost the five prices (10, 15, 21, 28 and 20), read before the first bounce
# pays; a press of the press area logs "Screen Pressed". A full row saved as ten
# digits comes back after a restart, and the add button then buys nothing.
# Each scene of the build list loads without an error.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/clicker.json" <<'J'
[{"frame": 2, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 500},
 {"frame": 5, "press": "UI/StartPanel/SafeArea/StartArea"},
 {"frame": 10, "press": "UI/UpgradePanel/Buttons/AddBall"},
 {"frame": 14, "press": "UI/UpgradePanel/Buttons/AddBall"},
 {"frame": 18, "press": "UI/UpgradePanel/Buttons/AddBall"},
 {"frame": 22, "press": "UI/UpgradePanel/Buttons/AddBall"},
 {"frame": 26, "press": "UI/UpgradePanel/Buttons/Merge"},
 {"frame": 110, "press": "UI/ClickerGamePlayPanel/HUD/PressButton"}]
J
cat > "$D/full.json" <<'J'
[{"frame": 2, "command": "set-saved", "key": "ClickerBalls", "type": "text", "value": "1123451234"},
 {"frame": 3, "command": "restart"},
 {"frame": 6, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 500},
 {"frame": 8, "press": "UI/StartPanel/SafeArea/StartArea"},
 {"frame": 14, "press": "UI/UpgradePanel/Buttons/AddBall"}]
J
run() { "$BIN" --game merge-clicker --headless --frames "$1" --save-dir "$D/s$1$2" --script "$D/$2.json" \
          --dump-state "$D/$2-$1.json" 2>/dev/null; }
run 60 clicker
run 100 clicker
run 200 clicker
run 40 full
# Every scene of the build list loads on its own.
for scene in Loader Menu "Level 1"; do
  "$BIN" --game merge-clicker --scene "$scene" --headless --frames 3 --save-dir "$D/scene" \
    --dump-state "$D/scene.json" 2>/dev/null
  python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); assert not [l for l in s["log"] if l.startswith("ERROR: ")], (sys.argv[2], s["log"])' "$D/scene.json" "$scene"
done
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
def load(name):
    s = json.load(open(f"{d}/{name}.json"))
    assert not [l for l in s["log"] if l.startswith("ERROR: ")], s["log"]
    assert s["scene"] == "Level 1" and s["screen"] == "ClickerGamePlayPanel", (s["scene"], s["screen"])
    return s
def balls(s):
    return sorted((round(o["position"][0], 3), o["text"]) for o in s["objects"]
                  if o["path"] == "Ball/Label" and o["active"])
paid, early, late, full = load("clicker-60"), load("clicker-100"), load("clicker-200"), load("full-40")
# Before the first bounce ends (frame 71) nothing has been earned yet.
assert paid["saved"]["TotalCurrency"] == 500 - (10 + 15 + 21 + 28) - 20, paid["saved"]
for s in (early, late):
    assert balls(s) == [(-1.5, "two"), (-1.0, "one"), (-0.5, "one")], balls(s)
    assert (s["saved"]["AddBallLevel"], s["saved"]["MergeLevel"]) == (5, 2), s["saved"]
# By frame 200 the bounces have paid on top.
assert late["saved"]["TotalCurrency"] > paid["saved"]["TotalCurrency"], late["saved"]
assert "Screen Pressed" not in early["log"] and "Screen Pressed" in late["log"], late["log"]
assert late["saved"]["ClickerBalls"] == "0211000000", late["saved"]
# A full row: the press on the add button changes neither the balls nor the money.
assert [t for _, t in balls(full)] == ["one", "one", "two", "three", "four", "five", "one", "two", "three", "four"]
assert full["saved"]["TotalCurrency"] == 500 and full["saved"]["AddBallLevel"] == 1, full["saved"]
assert full["saved"]["ClickerBalls"] == "1123451234", full["saved"]
print("merge clicker ok")
PY
