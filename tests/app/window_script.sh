#!/usr/bin/env bash
# A script given a frame time plays out in the window as it does headless (same
# frames, same store), and closing the window after the last frame writes the store as at
# application quit.
set -euo pipefail
BIN=$1
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/play.json" <<'J'
[{"frame": 15, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 1500},
 {"frame": 10, "pointer": "down", "x": 360, "y": 600}, {"frame": 11, "pointer": "up", "x": 360, "y": 600},
 {"frame": 20, "command": "complete-level"}, {"frame": 30, "command": "next-level"},
 {"frame": 35, "command": "app-pause"}, {"frame": 36, "command": "app-resume"},
 {"frame": 25, "screenshot": "SHOTS/mid.png"}]
J
sed -i "s|SHOTS|$D|" "$D/play.json"
"$BIN" --frames 40 --dt 0.02 --save-dir "$D/window" --script "$D/play.json" --dump-state "$D/window.json" 2>"$D/err.txt" \
  || { cat "$D/err.txt"; exit 1; }
"$BIN" --headless --frames 40 --dt 0.02 --save-dir "$D/headless" --script "$D/play.json" --dump-state "$D/headless.json" \
  2>/dev/null
# No sound device: one line in the log, and the game plays on in silence.
SDL_AUDIODRIVER=no-such-driver "$BIN" --frames 40 --dt 0.02 --save-dir "$D/mute" --script "$D/play.json" \
  --dump-state "$D/mute.json" 2>/dev/null
# What the window run saved is there for the next start.
"$BIN" --headless --frames 1 --save-dir "$D/window" --dump-state "$D/again.json" 2>/dev/null
python3 - "$D" "$(dirname "$0")" <<'PY'
import json, sys
d = sys.argv[1]
w, h, again, mute = (json.load(open(f"{d}/{n}.json")) for n in ("window", "headless", "again", "mute"))
for key in ("scene", "screen", "saved", "frames"):
    assert w[key] == h[key], (key, w[key], h[key])
assert w["scene"] == "Level 2" and w["saved"]["Level"] == 2, w
assert again["saved"]["TotalCurrency"] == 1500 and again["saved"]["Level"] == 2, again["saved"]
assert not any(l.startswith("ERROR: ") for l in w["log"]), w["log"]
assert not any(l.startswith("Audio:") for l in w["log"]), w["log"]
audio = [l for l in mute["log"] if "Audio:" in l]
assert len(audio) == 1 and "silently" in audio[0], mute["log"]
assert mute["saved"] == w["saved"] and mute["screen"] == w["screen"], mute
# The script's screenshot is the frame as drawn: a PNG of the window's size.
sys.path.insert(0, sys.argv[2])
from png import read_png
width, height, _ = read_png(f"{d}/mid.png")
assert (width, height) == (720, 1280), (width, height)
print("window script ok")
PY
