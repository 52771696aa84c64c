#!/usr/bin/env bash
# The bot plays Levels 1 to 3 through to their level-end rows: the saved level
# reaches 4, each level-end contact completed its level, and nothing logged an error.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
"$BIN" --headless --autoplay --frames 9000 --save-dir "$D/save" --dump-state "$D/a.json" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys
a = json.load(open(sys.argv[1] + "/a.json"))
level = a["saved"]["Level"]
assert level >= 4, ("saved Level", level, a["log"][-20:])
errors = [l for l in a["log"] if l.startswith("ERROR: ")]
assert not errors, errors
for n in (1, 2, 3):
    assert "Hollin Level Completed: Level%d" % n in a["log"], n
print("autoplay ok: saved Level", level)
PY
