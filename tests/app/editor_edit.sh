#!/usr/bin/env bash
# The developer editor, headless with developer.editor on: PlayerSpeed set to
# 20 in its form drives the car at 20 after Start; a "-" in PlatformLimits'
# maximum is refused with one error naming the row, the form stays open and
# the asset keeps every value (the ID typed before it too). Without the setting the button stays hidden.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
W=UI/VariableEditor/SafeArea/Window
F=UI/VariableForm/SafeArea/Window
cat > "$D/speed.json" <<J
[{"frame": 5, "press": "UI/StartPanel/SafeArea/DeveloperButton"},
 {"frame": 10, "press": "$W/List/PlayerSpeed"},
 {"frame": 15, "type": "20", "into": "$F/Rows/Value/Field"},
 {"frame": 20, "press": "$F/Save"},
 {"frame": 25, "press": "$W/Start"}]
J
cat > "$D/refused.json" <<J
[{"frame": 5, "press": "UI/StartPanel/SafeArea/DeveloperButton"},
 {"frame": 10, "press": "$W/List/PlatformLimits"},
 {"frame": 13, "type": "9", "into": "$F/Rows/ID/Field"},
 {"frame": 15, "type": "-", "into": "$F/Rows/Max Value/Field"},
 {"frame": 20, "press": "$F/Save"}]
J
"$BIN" --headless --frames 60 --save-dir "$D/s1" --set developer.editor=true --script "$D/speed.json" \
  --dump-state "$D/speed.out" --dump-fields SplineFollower 2>/dev/null
"$BIN" --headless --frames 30 --save-dir "$D/s2" --set developer.editor=true --script "$D/refused.json" \
  --dump-state "$D/refused.out" 2>/dev/null
"$BIN" --headless --frames 30 --save-dir "$D/s3" --script "$D/refused.json" --dump-state "$D/off.out" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
load = lambda n: json.load(open(f"{d}/{n}", encoding="utf-8"))
def objects(s):
    return {o["path"]: o for o in s["objects"]}
errors = lambda s: [l for l in s["log"] if l.startswith("ERROR: ")]

s = load("speed.out")
assert not errors(s), errors(s)
assert s["assets"]["PlayerSpeed"]["Value"] == 20, s["assets"]["PlayerSpeed"]
assert s["screen"] == "GamePlayPanel", s["screen"]
o = objects(s)
assert not o["UI/VariableEditor"]["active"] and not o["UI/VariableForm"]["active"]
assert o["PlayerRig"]["fields"]["SplineFollower"]["followSpeed"] == 20, o["PlayerRig"]["fields"]
# Edits live in memory only.
assert "PlayerSpeed" not in json.dumps(s["saved"])

s = load("refused.out")
e = errors(s)
assert len(e) == 1 and '"Max Value": "-"' in e[0], e
o = objects(s)
assert o["UI/VariableForm"]["active"], "the form closed"
assert o["UI/VariableForm/SafeArea/Window/Rows/Max Value/Field/Text"]["text"] == "-"
assert s["assets"]["PlatformLimits"] == {"type": "ClampVariable", "Id": 4, "MaxValue": 3.5, "MinValue": -3.5}, \
    s["assets"]["PlatformLimits"]

s = load("off.out")
o = objects(s)
assert not o["UI/StartPanel/SafeArea/DeveloperButton"]["active"]
assert not o["UI/VariableEditor"]["active"] and not o["UI/VariableForm"]["active"]
print("editor edit ok")
PY
