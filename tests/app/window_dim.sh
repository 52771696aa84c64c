#!/usr/bin/env bash
# A half see-through black sheet over the whole window (tests/data/render,
# scene Dimmed) darkens the world by half: an opaque part, the sky and the
# clear under the horizon, in both profiles.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
shoot_profiles "$BIN" "$SRC/tests/data/render" Dimmed "$D"
APP_TESTS="$SRC/tests/app" python3 - "$D/false.png" "$D/true.png" <<'PY'
import os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

half = lambda v: 118 <= v <= 138
for path in sys.argv[1:]:
    w, h, px = read_png(path)
    # (name, x, y from the top, test on (r, g, b))
    checks = [
        ("red cube", 360, 640, lambda c: half(c[0]) and c[1] < 8 and c[2] < 8),
        ("sky's top", 360, 2, lambda c: half(c[2]) and c[0] < 8 and c[1] < 8),
        ("horizon colour under the horizon", 360, 1200, lambda c: half(c[0]) and half(c[1]) and c[2] < 8),
    ]
    bad = [(n, px(x, y)) for n, x, y, ok in checks if not ok(px(x, y))]
    assert not bad, (path, bad)
print("dimmed ok")
PY
