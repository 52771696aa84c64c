#!/usr/bin/env bash
# The upgrade buttons in a window. With 120 money Power, FireRate and Range
# (100) are drawn in the upgrade screen's enabled colour and Income (150) in
# its disabled colour. Then, with Power capped at level 1 (tests/data/upgrade-max
# laid over the shipped content), one purchase turns Power into MAX: name and
# level greyed, icon and price gone, while the buttons beside it stay bright.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
# The capped content: the shipped folders linked, the asset files copied
# without the assets the fixture replaces, and the fixture's files added.
python3 - "$SRC/content" "$SRC/tests/data/upgrade-max" "$D/content" <<'PY'
import json, os, shutil, sys
shipped, fixture, out = sys.argv[1:]
extra = [os.path.join(r, f) for r, _, fs in os.walk(fixture) for f in fs if f.endswith(".json")]
replaced = {a["name"] for f in extra for a in json.load(open(f))["assets"]}
dropped = set()
for top in os.listdir(shipped):
    os.makedirs(f"{out}/{top}")
    for entry in os.listdir(f"{shipped}/{top}"):
        if entry != "assets":
            os.symlink(f"{shipped}/{top}/{entry}", f"{out}/{top}/{entry}")
            continue
        os.makedirs(f"{out}/{top}/assets")
        for name in os.listdir(f"{shipped}/{top}/assets"):
            src, dst = f"{shipped}/{top}/assets/{name}", f"{out}/{top}/assets/{name}"
            if not name.endswith(".json"):
                os.symlink(src, dst)
                continue
            doc = json.load(open(src))
            dropped |= {a["name"] for a in doc["assets"]} & replaced
            doc["assets"] = [a for a in doc["assets"] if a["name"] not in replaced]
            json.dump(doc, open(dst, "w"))
# A fixture asset the game no longer ships would test nothing.
assert dropped == replaced, ("not shipped any more:", replaced - dropped)
for f in extra:
    dst = os.path.join(out, os.path.relpath(f, fixture))
    assert not os.path.exists(dst), dst
    shutil.copy(f, dst)
PY
cat > "$D/afford.json" <<J
[{"frame": 2, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 120},
 {"frame": 8, "screenshot": "$D/upgrades.png"}]
J
cat > "$D/max.json" <<J
[{"frame": 2, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 300},
 {"frame": 5, "press": "UI/UpgradePanel/Buttons/Power"},
 {"frame": 8, "screenshot": "$D/upgrade-max.png"}]
J
"$BIN" --frames 10 --dt 0.0166667 --save-dir "$D/a" --script "$D/afford.json" --dump-fields Button \
  --dump-state "$D/afford-state.json" 2>"$D/err1.txt"
"$BIN" --frames 10 --dt 0.0166667 --save-dir "$D/m" --script "$D/max.json" --dump-fields Button \
  --content "$D/content" --dump-state "$D/max-state.json" 2>"$D/err2.txt"
APP_TESTS="$SRC/tests/app" python3 - "$D" "$SRC" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d, src = sys.argv[1:]
panel = next(o for o in json.load(open(f"{src}/content/common/templates/LevelUI.json"))["children"]
             if o["name"] == "UpgradePanel")
panel = next(c for c in panel["components"] if c["type"] == "UpgradePanel")
enabled, disabled = (tuple(round(v * 255) for v in panel[k][:3]) for k in ("enabledColor", "disabledColor"))
assert enabled != disabled, (enabled, disabled)

B = "UI/UpgradePanel/Buttons/"
# 720 x 1280 window, 2/3 pixel per canvas unit: the button centres along the
# bottom and their parts' rows (pixels from the top; UpgradeButton.json).
centre = {"Power": 96, "FireRate": 272, "Range": 448, "Income": 624}
rows = {"Name": (1072, 1107), "Icon": (1120, 1178), "Level": (1192, 1216), "Price": (1220, 1254)}
# Those rows are for a row 30 units above the bottom; the game lifts it clear of the car.
row = json.load(open(f"{src}/content/car-runner/templates/UpgradeButtons.json"))["components"][0]
lift = round((row["anchoredPosition"][1] - 30) * 2 / 3)
rows = {part: (y0 - lift, y1 - lift) for part, (y0, y1) in rows.items()}

def state(name):
    s = json.load(open(f"{d}/{name}-state.json"))
    assert (s["scene"], s["screen"]) == ("Level 1", "StartPanel"), (name, s["scene"], s["screen"])
    assert not [l for l in s["log"] if l.startswith("ERROR: ") or "GL error" in l], (name, s["log"])
    return s, {o["path"]: o for o in s["objects"]}

def pixels(px, button, part, half=None):
    half = half or (28 if part == "Icon" else 80)
    y0, y1 = rows[part]
    return [px(x, y) for x in range(centre[button] - half, centre[button] + half) for y in range(y0, y1)]

def near(c, want, tol=6):
    return all(abs(a - b) <= tol for a, b in zip(c, want))

def look(px, button, part):
    got = pixels(px, button, part)
    return sum(near(c, enabled) for c in got), sum(near(c, disabled) for c in got)

def drawn_in(px, button, part, colour):
    # Text edges blend the label colour with the dark button, and that blend
    # passes close to the disabled grey: the label colour must dominate.
    on, off = look(px, button, part)
    mine, other = (on, off) if colour == "enabled" else (off, on)
    assert mine > 60 and mine > 3 * other, (button, part, colour, "enabled/disabled pixels", on, off)

# Affordable and not, side by side.
s, objs = state("afford")
assert s["saved"]["TotalCurrency"] == 120.0, s["saved"]
_, _, px = read_png(f"{d}/upgrades.png")
for button, price, afford in [("Power", "100", True), ("FireRate", "100", True), ("Range", "100", True),
                              ("Income", "150", False)]:
    texts = tuple(objs[B + button + "/" + p]["text"] for p in ("Name", "Level", "Price"))
    assert texts == (button, "LEVEL 1", price), (button, texts)
    assert objs[B + button]["fields"]["Button"]["interactable"] == afford, button
    for part in rows:
        drawn_in(px, button, part, "enabled" if afford else "disabled")
    if not afford:
        assert look(px, button, "Icon")[0] == 0, (button, "a bright pixel on a greyed icon")

# MAX: bought up to the cap, the money left (200) still affords the others.
s, objs = state("max")
assert (s["saved"]["PowerLevel"], s["saved"]["TotalCurrency"]) == (2, 200.0), s["saved"]
power = {p: objs[B + "Power/" + p] for p in rows}
assert power["Level"]["text"] == "MAX" and power["Name"]["text"] == "Power", power
assert not power["Price"]["active"] and not power["Icon"]["active"], power
assert not objs[B + "Power"]["fields"]["Button"]["interactable"]
_, _, px = read_png(f"{d}/upgrade-max.png")
drawn_in(px, "Power", "Name", "disabled")
drawn_in(px, "Power", "Level", "disabled")
for part in ("Icon", "Price"):
    # Inside the rounded corners, where the world behind shows.
    light = sum(1 for c in pixels(px, "Power", part, 64) if min(c) > 100)
    assert light == 0, ("Power", part, "drawn on a MAX button", light)
for button, price in [("FireRate", "100"), ("Range", "100"), ("Income", "150")]:
    assert (objs[B + button + "/Level"]["text"], objs[B + button + "/Price"]["text"]) == ("LEVEL 1", price)
    assert objs[B + button]["fields"]["Button"]["interactable"], button
    for part in rows:
        drawn_in(px, button, part, "enabled")
print("upgrade screenshots ok")
PY
