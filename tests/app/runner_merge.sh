#!/usr/bin/env bash
# The runner merge over four runs on one save folder: buy two type-1 objects,
# merge them and equip the result; a restart shows the same grid and light;
# the run picks up the coins before the first obstacle and fails there once;
# a run that slides around the obstacles reaches the finish.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/run1.json" <<'J'
[{"frame": 2, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 1000},
 {"frame": 5, "press": "UI/StartPanel"},
 {"frame": 10, "press": "UI/UpgradePanel/Buttons/Weapon"},
 {"frame": 14, "press": "UI/UpgradePanel/Buttons/Weapon"},
 {"frame": 40, "pointer": "down", "at": "MergeArea/01"},
 {"frame": 42, "pointer": "held", "at": "MergeArea/01", "dx": 20},
 {"frame": 44, "pointer": "held", "at": "MergeArea/02", "dx": -20},
 {"frame": 46, "pointer": "held", "at": "MergeArea/02"},
 {"frame": 48, "pointer": "up", "at": "MergeArea/02"},
 {"frame": 80, "pointer": "down", "at": "MergeArea/02"},
 {"frame": 82, "pointer": "held", "at": "MergeArea/02", "dy": 40},
 {"frame": 84, "pointer": "held", "at": "InGame/07"},
 {"frame": 86, "pointer": "held", "at": "InGame/07"},
 {"frame": 88, "pointer": "up", "at": "InGame/07"}]
J
echo '[{"frame": 5, "press": "UI/StartPanel"}]' > "$D/run2.json"
echo '[{"frame": 5, "press": "UI/StartPanel"}, {"frame": 10, "press": "UI/UpgradePanel/Buttons/Start"}]' > "$D/run3.json"
# Run 4 slides left past the middle obstacle, then right into the gap of the
# last row, and reaches the finish.
cat > "$D/run4.json" <<'J'
[{"frame": 5, "press": "UI/StartPanel"}, {"frame": 10, "press": "UI/UpgradePanel/Buttons/Start"},
 {"frame": 268, "pointer": "down", "x": 360, "y": 300}, {"frame": 270, "pointer": "held", "x": 210, "y": 300},
 {"frame": 272, "pointer": "up", "x": 210, "y": 300},
 {"frame": 608, "pointer": "down", "x": 360, "y": 300}, {"frame": 610, "pointer": "held", "x": 580, "y": 300},
 {"frame": 612, "pointer": "up", "x": 580, "y": 300}]
J
run() {
  "$BIN" --game runner-merge --headless --frames "$2" --save-dir "$D/s" --script "$D/run$1.json" \
    --dump-state "$D/r$1.json" --dump-fields RunnerMergeGateController >/dev/null 2>&1
}
run 1 120
run 2 30
run 3 900
run 4 1000
# Mid-run: the start button has put the buy buttons away (they would cover the run).
cp "$D/run3.json" "$D/run5.json"
run 5 60
python3 - "$D" <<'PY'
import json, re, sys
d = sys.argv[1]
def load(n):
    s = json.load(open(f"{d}/r{n}.json"))
    assert not [l for l in s["log"] if l.startswith("ERROR: ")], (n, s["log"])
    return s, {o["path"]: o for o in s["objects"]}
s1, o1 = load(1)
saved = s1["saved"]
assert saved["IngameWeapon"] == 2 and saved["02"] == [1.0, 2.0] and saved["020"] == 1, saved
assert saved["01"] == [0.0, 0.0] and saved["TotalCurrency"] == 1000 - 20 - 30, saved
assert o1["Grid/Light02"]["active"], "the base light"
assert o1["MergeArea/02/Weapon"]["fields"]["RunnerMergeGateController"]["availableVersion"] == "two"
s2, o2 = load(2)
on = [p for p in o2 if re.fullmatch(r"MergeArea/02/Weapon/V\d", p) and o2[p]["active"]]
assert on == ["MergeArea/02/Weapon/V2"], on
assert o2["MergeArea/02/Weapon/Level/Label"]["text"] == "2"
assert not [p for p in o2 if p.startswith("MergeArea/01/")], "01 stays empty"
assert o2["Grid/Light02"]["active"] and not o2["Grid/Light01"]["active"]
s3, o3 = load(3)
assert s3["screen"] == "GameOverPanel", s3["screen"]

events = [json.loads(l)["event"] for l in open(f"{d}/s/analytics-events.jsonl")]
assert events.count("level_failed") == 1, events
# Three coins of 5 lie before the first obstacle in the runner's lane.
assert s3["saved"]["TotalCurrency"] == s2["saved"]["TotalCurrency"] + 15, (s2["saved"]["TotalCurrency"], s3["saved"]["TotalCurrency"])
s4, o4 = load(4)
assert s4["screen"] == "LevelCompletedPanel", s4["screen"]
assert abs(o4["PlayerRig/Runner"]["position"][0] - 0.7) < 1e-3, o4["PlayerRig/Runner"]["position"]
# Three coins in the middle lane, two in the left one.
assert s4["saved"]["TotalCurrency"] == s3["saved"]["TotalCurrency"] + 25, (s3["saved"]["TotalCurrency"], s4["saved"]["TotalCurrency"])
s5, o5 = load(5)
assert s5["screen"] == "GamePlayPanel" and o5["PlayerRig"]["position"][2] > 1, (s5["screen"], o5["PlayerRig"])
assert o2["UI/UpgradePanel"]["active"] and not o5["UI/UpgradePanel"]["active"], "buy buttons during the run"
print("runner merge ok")
PY
