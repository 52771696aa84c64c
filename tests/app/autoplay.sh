#!/usr/bin/env bash
# The bot plays Levels 1 to 3 through their races: the saved level reaches 4,
# each level completed, rivals set off and rank markers were passed, the
# rewards grew the saved money, and nothing logged an error. Three levels with
# their makeover stretches take about 11,500 frames.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
"$BIN" --headless --frames 1 --save-dir "$D/first" --dump-state "$D/first.json" 2>/dev/null
"$BIN" --headless --autoplay --frames 13000 --save-dir "$D/save" --dump-state "$D/a.json" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys
first = json.load(open(sys.argv[1] + "/first.json"))
a = json.load(open(sys.argv[1] + "/a.json"))
saved = a["saved"]
assert saved["Level"] >= 4, ("saved Level", saved["Level"], a["log"][-20:])
errors = [l for l in a["log"] if l.startswith("ERROR: ")]
assert not errors, errors
for n in (1, 2, 3):
    assert "Hollin Level Completed: Level%d" % n in a["log"], n
assert a["log"].count("start") >= 3, "no rival set off"
assert saved["Rank"] < 500, ("Rank", saved["Rank"])
assert saved["TotalCurrency"] > first["saved"].get("TotalCurrency", 0) + 100, (
    "TotalCurrency", first["saved"].get("TotalCurrency"), saved["TotalCurrency"])
print("autoplay ok: saved Level", saved["Level"], "Rank", saved["Rank"], "money", saved["TotalCurrency"])
PY
