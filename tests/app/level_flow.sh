#!/usr/bin/env bash
# Start, complete, next level: "Level 2" with the scene-choice line and the
# analytics reports; then a failure shows the game-over screen.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/win.json" <<'J'
[{"frame": 10, "pointer": "down", "x": 360, "y": 600}, {"frame": 11, "pointer": "up", "x": 360, "y": 600},
 {"frame": 20, "command": "complete-level"}, {"frame": 30, "command": "next-level"}]
J
"$BIN" --headless --frames 40 --save-dir "$D/save" --script "$D/win.json" --dump-state "$D/a.json" 2>/dev/null
cat > "$D/lose.json" <<'J'
[{"frame": 5, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 1500},
 {"frame": 10, "press": "UI/StartPanel"}, {"frame": 20, "command": "fail-level"}]
J
"$BIN" --headless --frames 30 --save-dir "$D/save" --script "$D/lose.json" --dump-state "$D/b.json" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys
a = json.load(open(sys.argv[1] + "/a.json"))
assert a["scene"] == "Level 2", a["scene"]
assert a["saved"]["Level"] == 2
log = a["log"]
for line in ["Hollin Level Started Event: Level1", "Hollin Level Completed: Level1",
             "Check 2: Real Level - 2 , Scene Count - 5"]:
    assert line in log, (line, log)
b = json.load(open(sys.argv[1] + "/b.json"))
assert b["screen"] == "GameOverPanel", b["screen"]
assert "Hollin Level Failed Event: Level2" in b["log"], b["log"]
assert b["saved"]["TotalCurrency"] == 1500
events = [json.loads(l) for l in open(sys.argv[1] + "/save/analytics-events.jsonl")]
assert [e["event"] for e in events] == ["level_started", "level_completed", "level_started", "level_failed"], events
print("level flow ok")
PY
