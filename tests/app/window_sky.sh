#!/usr/bin/env bash
# The sky as drawn in a window (tests/data/render, scene Sky): the gradient
# where the view looks above the horizon, even where a row's middle looks
# below it, and the horizon's colour everywhere under it, in both profiles.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
shoot_profiles "$BIN" "$SRC/tests/data/render" Sky "$D"
APP_TESTS="$SRC/tests/app" python3 - "$D/false.png" "$D/true.png" <<'PY'
import os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

yellow = lambda c: c[0] > 247 and c[1] > 247 and c[2] < 8
for path in sys.argv[1:]:
    w, h, px = read_png(path)
    # (name, x, y from the top, test on (r, g, b))
    checks = [
        ("well above the horizon: toward the top colour", 715, 4, lambda c: c[2] > 120 and c[0] < 140),
        ("above the horizon in a row whose middle is below it", 710, 560, lambda c: c[2] > 20),
        ("under the horizon, far corner", 4, 1275, yellow),
        ("under the horizon, near it", 715, 1000, yellow),
        ("under the horizon, left edge high up", 2, 300, yellow),
    ]
    bad = [(n, px(x, y)) for n, x, y, ok in checks if not ok(px(x, y))]
    assert not bad, (path, bad)
print("sky ok")
PY
