#!/usr/bin/env bash
# The dump's assets and component fields: the player's follow speed once the
# car drives is the PlayerSpeed asset; only the named types are written, and a
# type that does not exist or an empty name is refused.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/drive.json" <<'J'
[{"frame": 10, "press": "UI/StartPanel"}]
J
"$BIN" --headless --frames 40 --save-dir "$D/save" --script "$D/drive.json" --dump-state "$D/a.json" \
  --dump-fields SplineFollower,Button 2>/dev/null
"$BIN" --headless --frames 5 --save-dir "$D/save" --dump-state "$D/b.json" 2>/dev/null
set +e
"$BIN" --headless --frames 5 --save-dir "$D/save" --dump-state "$D/c.json" --dump-fields Nothing 2>"$D/c.err"
c=$?
"$BIN" --headless --frames 5 --save-dir "$D/save" --dump-fields SplineFollower, 2>"$D/d.err"
d=$?
set -e
[ $c -eq 2 ] && [ $d -eq 2 ] || { echo "exit statuses $c $d, want 2 2"; exit 1; }
grep -q 'no component type "Nothing"' "$D/c.err"
grep -q -- '--dump-fields needs component type names' "$D/d.err"
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
def load(name):
    # No NaN or Infinity: the dump is plain JSON.
    def refuse(c): raise ValueError(c)
    return json.load(open(f"{d}/{name}", encoding="utf-8"), parse_constant=refuse)
a = load("a.json")
speed = a["assets"]["PlayerSpeed"]
assert speed["type"] == "FloatVariable" and speed["Value"] > 0, speed
rig = {o["path"]: o for o in a["objects"]}["PlayerRig"]
follower = rig["fields"]["SplineFollower"]
assert follower["followSpeed"] == speed["Value"], (follower, speed)
assert follower["spline"] == "Track", follower
assert set(rig["fields"]) == {"SplineFollower"}, rig["fields"]
button = next(o["fields"]["Button"] for o in a["objects"] if "Button" in o.get("fields", {}))
assert {"interactable", "targetGraphic", "normalColor", "calls"} <= set(button), button
assert all(set(o.get("fields", {})) <= {"SplineFollower", "Button"} for o in a["objects"])
# Every asset of the run, each with its type.
assert len(a["assets"]) > 20 and all("type" in v for v in a["assets"].values()), list(a["assets"])
assert a["assets"]["PlatformLimits"] == {"type": "ClampVariable", "Id": 4, "MaxValue": 3.5, "MinValue": -3.5}
b = load("b.json")
assert not [o for o in b["objects"] if "fields" in o]
assert b["assets"]["PlayerSpeed"] == speed, b["assets"]["PlayerSpeed"]
c = load("c.json")
assert 'ERROR: carrunner: --dump-fields: no component type "Nothing"' in c["log"], c["log"]
print("dump fields ok")
PY
