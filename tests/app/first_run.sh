#!/usr/bin/env bash
# A first start on an empty save folder seeds exactly the first-run keys and
# lands in "Level 1" through the loader.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
"$BIN" --headless --frames 5 --save-dir "$D" --dump-state "$D/state.json" 2>/dev/null
python3 - "$D/state.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
want = {"AppTrackingTransparencyShown": 0, "FireRateAmount": 1.0, "FireRateLevel": 1, "HighestScore": 0,
        "HighscoreZPos": 0.0, "IncomeAmount": 1.0, "IncomeLevel": 1, "Level": 1, "PistonLevel": 1,
        "PowerAmount": 1.0, "PowerLevel": 1, "ProgressPercentage": 0.0, "RangeAmount": 1.0, "RangeLevel": 1,
        "Rank": 500, "SessionCurrency": 0.0, "Sound": "Enabled", "TotalCurrency": 0.0, "Version": 1.0,
        "Vibration": "Enabled"}
assert d["saved"] == want, d["saved"]
assert d["scene"] == "Level 1", d["scene"]
assert d["screen"] == "StartPanel", d["screen"]
assert d["frames"] == 5
assert "Hollin is initialized" in d["log"], d["log"]
assert not any(l.startswith("ERROR: ") for l in d["log"]), d["log"]
assert any(o["path"] == "UI/StartPanel" and o["active"] for o in d["objects"])
print("first run ok")
PY
