#!/usr/bin/env bash
# The editor's restart after a level was played through and the saved level
# was set to 7 and the money to 900, started on another level scene: Level 1,
# saved progress exactly as a first run leaves it, no level reported completed.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/progress.json" <<'J'
[{"frame": 3, "press": "UI/StartPanel"},
 {"frame": 6, "command": "complete-level"},
 {"frame": 9, "command": "next-level"},
 {"frame": 15, "command": "set-saved", "key": "Level", "type": "int", "value": 7},
 {"frame": 15, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 900}]
J
cat > "$D/restart.json" <<'J'
[{"frame": 5, "press": "UI/StartPanel/SafeArea/DeveloperButton"},
 {"frame": 10, "press": "UI/VariableEditor/SafeArea/Window/Restart"}]
J
"$BIN" --headless --frames 40 --save-dir "$D/first" --dump-state "$D/first.out" 2>/dev/null
"$BIN" --headless --frames 20 --save-dir "$D/save" --script "$D/progress.json" 2>/dev/null
cp "$D/save/analytics-events.jsonl" "$D/before.jsonl"
grep -q level_completed "$D/before.jsonl"
"$BIN" --headless --frames 40 --save-dir "$D/save" --scene "Level 3" --set developer.editor=true \
  --script "$D/restart.json" --dump-state "$D/restart.out" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
load = lambda n: json.load(open(f"{d}/{n}", encoding="utf-8"))
first, s = load("first.out"), load("restart.out")
assert s["scene"] == "Level 1" and s["screen"] == "StartPanel", (s["scene"], s["screen"])
assert s["saved"] == first["saved"], (s["saved"], first["saved"])
assert s["saved"]["Level"] == 1
assert not [l for l in s["log"] if l.startswith("ERROR: ")], s["log"]
before = open(f"{d}/before.jsonl").read()
after = open(f"{d}/save/analytics-events.jsonl").read()
assert after.startswith(before)
added = [json.loads(l) for l in after[len(before):].splitlines()]
assert not [e for e in added if "completed" in json.dumps(e)], added
print("editor restart ok")
PY
