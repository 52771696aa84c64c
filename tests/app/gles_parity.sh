#!/usr/bin/env bash
# Desktop OpenGL 3.3 and OpenGL ES 3.0 (what phones have) draw the same game:
# the start screen, a driving frame and a race frame of the same autoplayed
# run, compared pixel by pixel. The ES run must log no GL error.
set -euo pipefail
BIN=$1
SRC=$2
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d)
if [ -n "${KEEP_SHOTS:-}" ]; then echo "pictures in $D"; else trap 'rm -rf "$D"' EXIT; fi
# Large fixed steps reach the race in few drawn frames; both runs step alike.
# The race frame: a second after the rivals start, found by headless runs of
# the same play (content changes move it).
started() {  # started FRAMES: the rivals have started by then
  "$BIN" --headless --autoplay --dt 0.05 --frames "$1" --save-dir "$D/probe-$1" --dump-state "$D/probe.json" \
    >/dev/null 2>&1 || return 1
  python3 -c 'import json, sys; sys.exit(0 if "start" in json.load(open(sys.argv[1]))["log"] else 1)' "$D/probe.json"
}
lo=1 hi=4000
started $hi || { echo "no race within $hi frames"; exit 1; }
while [ $((hi - lo)) -gt 1 ]; do
  mid=$(((lo + hi) / 2))
  if started $mid; then hi=$mid; else lo=$mid; fi
done
RACE_FRAME=$((hi + 20))
for profile in core es; do
  gles=false; [ $profile = es ] && gles=true
  mkdir -p "$D/$profile"
  cat > "$D/$profile/shots.json" <<JSON
[{"frame": 10, "screenshot": "$D/$profile/start.png"},
 {"frame": 200, "screenshot": "$D/$profile/driving.png"},
 {"frame": $RACE_FRAME, "screenshot": "$D/$profile/race.png"}]
JSON
  "$BIN" --autoplay --dt 0.05 --frames $((RACE_FRAME + 1)) --set render.pacing=false --set render.gles=$gles \
    --save-dir "$D/$profile/save" --script "$D/$profile/shots.json" --dump-state "$D/$profile/state.json" \
    2>"$D/$profile/err.txt" || { cat "$D/$profile/err.txt"; exit 1; }
done
grep -q "Renderer: OpenGL ES 3" "$D/es/err.txt" || { echo "no OpenGL ES context:"; cat "$D/es/err.txt"; exit 1; }
APP_TESTS="$SRC/tests/app" python3 - "$D" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["APP_TESTS"])
from png import read_png

d = sys.argv[1]
for profile in ("core", "es"):
    log = json.load(open(f"{d}/{profile}/state.json"))["log"]
    bad = [l for l in log if l.startswith("ERROR: ") or "GL error" in l]
    assert not bad, (profile, bad)
    # The shot must show the race: rivals started, the level not over yet.
    assert sum(l == "start" for l in log) >= 1 and not any("Level Completed" in l for l in log), \
        (profile, "the race frame is not in the race: move RACE_FRAME")
failed = []
for shot in ("start", "driving", "race"):
    w, h, a = read_png(f"{d}/core/{shot}.png")
    w2, h2, b = read_png(f"{d}/es/{shot}.png")
    assert (w, h) == (w2, h2) == (720, 1280), (shot, w, h, w2, h2)
    # Rasterisers may round an edge or a gradient step differently: a pixel
    # differs when a channel is more than 12 apart; at most 0.5 % may.
    differing = sum(1 for y in range(0, h, 2) for x in range(0, w, 2)
                    if max(abs(p - q) for p, q in zip(a(x, y), b(x, y))) > 12)
    share = differing / ((w // 2) * (h // 2))
    print(f"{shot}: {share:.3%} of pixels differ")
    if share > 0.005:
        failed.append(shot)
assert not failed, ("OpenGL ES draws differently", failed)
print("GL ES parity ok")
PY
