#!/usr/bin/env bash
# The arcade idle level played by the joystick: up into the forest, wait for
# the ring and four logs, down into the cabin; the cabin's needs reach 0 and
# the level completes. A next-level then lands in "Level 2".
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
# dy beyond the stick's handle range reads as full deflection.
cat > "$D/idle.json" <<'J'
[{"frame": 10, "press": "UI/StartPanel"},
 {"frame": 20, "pointer": "down", "at": "UI/GamePlayPanel/HUD/Joystick"},
 {"frame": 21, "pointer": "held", "at": "UI/GamePlayPanel/HUD/Joystick", "dx": 0, "dy": 300},
 {"frame": 80, "pointer": "up", "at": "UI/GamePlayPanel/HUD/Joystick"},
 {"frame": 330, "pointer": "down", "at": "UI/GamePlayPanel/HUD/Joystick"},
 {"frame": 331, "pointer": "held", "at": "UI/GamePlayPanel/HUD/Joystick", "dx": 0, "dy": -300},
 {"frame": 450, "pointer": "up", "at": "UI/GamePlayPanel/HUD/Joystick"}]
J
"$BIN" --game arcade-idle --headless --frames 1500 --save-dir "$D/a" --script "$D/idle.json" --dump-state "$D/a.json" \
  --dump-fields GenerateZoneController,IdlePlayerController 2>/dev/null
python3 - "$D/idle.json" > "$D/next.json" <<'PY'
import json, sys
print(json.dumps(json.load(open(sys.argv[1])) + [{"frame": 1400, "command": "next-level"}]))
PY
"$BIN" --game arcade-idle --headless --frames 1500 --save-dir "$D/b" --script "$D/next.json" --dump-state "$D/b.json" \
  2>/dev/null
python3 - "$D" <<'PY'
import json, sys
a = json.load(open(sys.argv[1] + "/a.json"))
assert a["scene"] == "Level 1" and a["screen"] == "LevelCompletedPanel", (a["scene"], a["screen"])
objects = {}
for o in a["objects"]:
    objects.setdefault(o["path"], []).append(o)
cabin = objects["Cabin"][0]["fields"]["GenerateZoneController"]
assert cabin["neededResources"] == ["Wood"] and cabin["needs"] == [0], cabin
labels = [o["text"] for o in objects["Cabin/Label"] if o["text"]]
assert labels == ["Wood 0"], labels
assert len(objects.get("Cabin/Stack/Log", [])) == 4, objects.get("Cabin/Stack/Log")
assert "Player/Carry/Log" not in objects, "a log the cabin needed is still carried"
assert objects["Player"][0]["fields"]["IdlePlayerController"]["maxResourceCapacity"] == 4
log = a["log"]
assert sum("Hollin Level Started Event" in l for l in log) == 1, log
assert not [l for l in log if "ERROR: " in l], [l for l in log if "ERROR: " in l]
b = json.load(open(sys.argv[1] + "/b.json"))
assert b["scene"] == "Level 2", b["scene"]
assert not [l for l in b["log"] if "ERROR: " in l], b["log"]
print("idle mode ok")
PY
