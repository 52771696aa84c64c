#!/usr/bin/env bash
# The window build as a player sees it: a known tiny scene drawn into a
# 720 x 1280 window and read back from the last frame's screenshot.
set -euo pipefail
BIN=$1
SRC=$2
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run"; exit 1; }
  exec xvfb-run -a -s "-screen 0 720x1280x24" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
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
python3 - "$D/$profile.png" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, (depth, ctype, interlace)
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, rows, prev, stride = zlib.decompress(idat), [], bytearray(w * bpp), w * bpp
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])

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
