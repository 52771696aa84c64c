#!/usr/bin/env bash
# The UI look pieces as drawn in a window (tests/data/render, scene Look): an
# icon from the icon font (and a misspelt one, reported once), a label's
# outline, a world label gone under a HUD rectangle while another shows; then
# the icon as a word with no icon font.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
shoot() {  # name, extra options
  "$BIN" --content "$SRC/tests/data/render" --scene Look --frames 5 --save-dir "$D/save-$1" \
    --screenshot "$D/$1.png" "${@:2}" 2>"$D/$1.txt" || { cat "$D/$1.txt"; exit 1; }
  # The misspelt icon is reported once, naming its object and field, and is the only error.
  typo='ERROR: Canvas/HUD/Typo: Image.sprite "icon:no-such" names no icon; it is not drawn'
  [ "$(grep -c "ERROR" "$D/$1.txt")" = 1 ] && grep -qxF "$typo" "$D/$1.txt" || { echo "$1:"; cat "$D/$1.txt"; exit 1; }
}
shoot core --set render.gles=false
shoot es --set render.gles=true
shoot words --set ui.icon_font=none
[ "$(grep -c "UI icons are written as words" "$D/words.txt")" = 1 ] || { echo "no one line for words:"; cat "$D/words.txt"; exit 1; }
if grep -q "written as words" "$D/core.txt"; then echo "the icon font was not found:"; cat "$D/core.txt"; exit 1; fi
APP_TESTS="$SRC/tests/app" python3 - "$D" <<'PY'
import os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d = sys.argv[1]
red = lambda c: c[0] > 200 and c[1] < 60 and c[2] < 60
blue = lambda c: c[0] < 40 and c[1] < 40 and c[2] > 150
white = lambda c: min(c) > 220
yellow = lambda c: c[0] > 200 and c[1] > 200 and c[2] < 80
dark = lambda c: max(c) < 90
for profile in ("core", "es"):
    w, h, px = read_png(f"{d}/{profile}.png")
    # The pause icon fills 80% of its 160-pixel square in the top left: two bars and a gap.
    for name, x, y, ok in (("left bar", 44, 80, red), ("right bar", 116, 80, red), ("gap", 80, 80, blue),
                           ("margin", 8, 80, blue)):
        assert ok(px(x, y)), (profile, "pause icon", name, px(x, y))
    # The world label under the barely-seen HUD rectangle is not drawn; the one below it is, with its rim.
    hidden = sum(1 for x in range(60, 660, 2) for y in range(200, 466, 2) if white(px(x, y)))
    assert hidden == 0, (profile, "world label drawn over the HUD", hidden)
    shown = [(x, y) for x in range(100, 620, 2) for y in range(880, 1040, 2) if white(px(x, y))]
    rim = sum(1 for x in range(100, 620, 2) for y in range(880, 1040, 2) if dark(px(x, y)))
    assert len(shown) > 300 and rim > 100, (profile, "world label", len(shown), rim)
    # The outlined "I": along a row through it, blue, then the yellow rim, white, the rim, blue again.
    row = [px(x, 1155) for x in range(300, 420)]
    kinds = "".join("b" if blue(c) else "y" if yellow(c) else "w" if white(c) else "." for c in row)
    runs = [k for i, k in enumerate(kinds) if k != "." and (i == 0 or kinds[i - 1] != k)]
    assert "".join(runs) == "bywyb", (profile, kinds)
    assert kinds.count("y") >= 6, (profile, "rim too thin", kinds)
# Without an icon font the icon is its word, red in the same square.
w, h, px = read_png(f"{d}/words.png")
assert sum(1 for x in range(0, 160) for y in range(0, 160) if red(px(x, y))) > 200, "no word for the icon"
print("UI look ok")
PY
