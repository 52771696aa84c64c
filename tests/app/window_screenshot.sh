#!/usr/bin/env bash
# The window build as a player sees it: a known tiny scene drawn into a
# 720 x 1280 window and read back from the last frame's screenshot.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
# Desktop OpenGL 3.3 core, then OpenGL ES 3.0 as on a phone: the same picture.
for profile in core es; do
  gles=false; [ $profile = es ] && gles=true
  "$BIN" --content "$SRC/tests/data/render" --scene Cube --frames 5 --save-dir "$D/save" --set render.gles=$gles \
    --screenshot "$D/$profile.png" 2>"$D/err.txt" || { cat "$D/err.txt"; exit 1; }
  if grep -q "ERROR" "$D/err.txt"; then echo "$profile:"; cat "$D/err.txt"; exit 1; fi
  if [ $profile = es ] && ! grep -q "Renderer: OpenGL ES 3" "$D/err.txt"; then
    echo "no OpenGL ES context:"; cat "$D/err.txt"; exit 1
  fi
done
for profile in core es; do
APP_TESTS="$SRC/tests/app" python3 - "$D/$profile.png" <<'PY'
import os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

w, h, px = read_png(sys.argv[1])
assert (w, h) == (720, 1280), (w, h)
# (name, x, y from the top, test on (r, g, b))
checks = [
    # the cube's face toward the light: lit from the front, so culling kept the right faces
    ("red cube in the centre", 360, 640, lambda c: c[0] > 200 and c[1] < 60 and c[2] < 60),
    ("clear colour in the top right corner", 715, 4, lambda c: c[0] < 8 and c[1] < 8 and c[2] > 247),
    ("UI image in the top left corner", 4, 4, lambda c: c[0] > 247 and c[1] > 247 and c[2] < 8),
    ("half-filled bar: filled part", 150, 1220, lambda c: c[0] < 8 and c[1] > 247 and c[2] > 247),
    ("half-filled bar: empty part", 500, 1220, lambda c: c[0] < 8 and c[1] < 8 and c[2] > 247),
    # a picture file, the right way up: magenta over black
    ("sprite file, upper half", 710, 1090, lambda c: c[0] > 247 and c[1] < 8 and c[2] > 247),
    ("sprite file, lower half", 710, 1270, lambda c: max(c) < 8),
]
bad = [(n, px(x, y)) for n, x, y, ok in checks if not ok(px(x, y))]
assert not bad, (sys.argv[1], bad)
print("window screenshot ok:", sys.argv[1].rsplit("/", 1)[1])
PY
done
