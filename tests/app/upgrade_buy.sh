#!/usr/bin/env bash
# Buying the Power upgrade headless with 300 money: 100, then 150, and the
# third press (225) buys nothing. Labels, saved keys and, after a restart, the
# gun of the new Power level. Each run starts on a fresh save folder: the money
# written at frame 2 survives the level's first-run seeding.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/buy.json" <<'J'
[{"frame": 2, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 300},
 {"frame": 10, "press": "UI/UpgradePanel/Buttons/Power"},
 {"frame": 20, "press": "UI/UpgradePanel/Buttons/Power"},
 {"frame": 30, "press": "UI/UpgradePanel/Buttons/Power"},
 {"frame": 40, "command": "restart"}]
J
for f in 15 25 39 50; do
  "$BIN" --headless --frames $f --save-dir "$D/s$f" --script "$D/buy.json" --dump-state "$D/$f.json" 2>/dev/null
done
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
def texts(s):
    return {o["path"]: o.get("text") for o in s["objects"]}
power = "UI/UpgradePanel/Buttons/Power/"
for f, level, money, price in [(15, 2, 200.0, "150"), (25, 3, 50.0, "225"), (39, 3, 50.0, "225")]:
    s = json.load(open(f"{d}/{f}.json"))
    saved = s["saved"]
    got = (saved["PowerLevel"], saved["PowerAmount"], saved["TotalCurrency"])
    assert got == (level, float(level), money), (f, got)
    t = texts(s)
    assert (t[power + "Level"], t[power + "Price"]) == (f"LEVEL {level}", price), (f, t[power + "Level"], t[power + "Price"])
    assert t[power + "Name"] == "Power"
    # The other upgrades were not touched.
    assert (saved["FireRateLevel"], saved["IncomeLevel"]) == (1, 1), saved
    assert not [l for l in s["log"] if l.startswith("ERROR: ")], s["log"]
s = json.load(open(f"{d}/50.json"))
assert s["scene"] == "Level 1" and s["screen"] == "StartPanel", (s["scene"], s["screen"])
guns = {o["path"].rsplit("/", 1)[1]: o["active"] for o in s["objects"]
        if o["path"].startswith("PlayerRig/Player/Model/GunHolder/")}
assert [g for g, on in guns.items() if on] == ["Gun2"], guns
assert texts(s)[power + "Level"] == "LEVEL 3"
print("upgrade buy ok")
PY
