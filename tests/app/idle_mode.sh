#!/usr/bin/env bash
# The arcade idle level played by the joystick: up into the forest, wait for
# the ring and four logs, down into the cabin; the cabin's needs reach 0 and
# the level completes. A next-level then lands in "Level 2", which plays through
# too; a walk into the south wall stops there; and the autoplay bot plays on.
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
# Level 2 by the same stick: five stones from the quarry, three to the tower and
# two to the cabin, then wood from the forest to the cabin; both buildings done.
python3 - > "$D/level2.json" <<'PY'
import json, math
stick = "UI/GamePlayPanel/HUD/Joystick"
entries = [{"frame": 10, "press": "UI/StartPanel"}]
def walk(dx, dz, start):  # full deflection along (dx, dz) at 6 units a second
    n = math.hypot(dx, dz)
    end = start + 1 + round(n / 6 * 60)
    entries.extend([{"frame": start, "pointer": "down", "at": stick},
                    {"frame": start + 1, "pointer": "held", "at": stick, "dx": round(300 * dx / n), "dy": round(300 * dz / n)},
                    {"frame": end, "pointer": "up", "at": stick}])
    return end
f = walk(4, 6, 20) + 300
f = walk(0, -12, f) + 180
f = walk(-8, 0, f) + 150
f = walk(0, 12, f) + 200
walk(0, -12, f)
print(json.dumps(entries))
PY
"$BIN" --game arcade-idle --scene "Level 2" --headless --frames 1900 --save-dir "$D/c" --script "$D/level2.json" \
  --dump-state "$D/c.json" --dump-fields GenerateZoneController 2>/dev/null
# Held down for 4 s from the start: the south wall stops the character.
cat > "$D/wall.json" <<'J'
[{"frame": 10, "press": "UI/StartPanel"},
 {"frame": 20, "pointer": "down", "at": "UI/GamePlayPanel/HUD/Joystick"},
 {"frame": 21, "pointer": "held", "at": "UI/GamePlayPanel/HUD/Joystick", "dx": 0, "dy": -300}]
J
"$BIN" --game arcade-idle --headless --frames 260 --save-dir "$D/d" --script "$D/wall.json" --dump-state "$D/d.json" \
  2>/dev/null
# The autoplay bot (what play.sh runs without a display) plays both levels through.
"$BIN" --game arcade-idle --headless --autoplay --frames 3000 --save-dir "$D/e" --dump-state "$D/e.json" 2>/dev/null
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
c = json.load(open(sys.argv[1] + "/c.json"))
assert c["scene"] == "Level 2" and c["screen"] == "LevelCompletedPanel", (c["scene"], c["screen"])
needs = {o["path"]: o["fields"]["GenerateZoneController"]["needs"] for o in c["objects"]
         if "GenerateZoneController" in o.get("fields", {})}
assert needs == {"Cabin": [0, 0], "Tower": [0]}, needs
assert not [l for l in c["log"] if "ERROR: " in l], c["log"]
d = json.load(open(sys.argv[1] + "/d.json"))
player = next(o for o in d["objects"] if o["path"] == "Player")
# The wall's inner face is at z = -12, the character's body 0.45 from its middle.
assert -11.7 < player["position"][2] < -11.3 and abs(player["position"][0]) < 1e-3, player["position"]
e = json.load(open(sys.argv[1] + "/e.json"))
for line in ["Hollin Level Completed: Level1", "Hollin Level Completed: Level2"]:
    assert line in e["log"], (line, e["log"])
assert not [l for l in e["log"] if "ERROR: " in l], e["log"]
print("idle mode ok")
PY
