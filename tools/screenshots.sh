#!/usr/bin/env bash
# Takes the window screenshot set of the car runner into OUT: the moments of a
# Level 1 run by the bot (frames of its fixed-step run on the shipped content),
# the screens reached by presses and QA commands, and the bot on Levels 2 and 3. Runs on its own virtual
# display when xvfb-run is there.
#   tools/screenshots.sh OUT [BIN]
set -euo pipefail
OUT=${1:?usage: tools/screenshots.sh OUT [BIN]}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BIN=${2:-$SRC/build/carrunner}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
if [ -z "${CARRUNNER_OWN_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export CARRUNNER_OWN_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 720x1280x24" bash "$0" "$OUT" "$BIN"
fi
export SDL_AUDIODRIVER=dummy
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT
run() {  # name of the script file, frames, extra options
  "$BIN" --dt 0.0166667 --frames "$2" --save-dir "$T/save-$1" --script "$T/$1.json" \
    --set render.pacing=false "${@:3}" >"$T/$1.log" 2>&1 || { echo "run $1 failed:"; cat "$T/$1.log"; exit 1; }
}
shots() {  # "frame name" pairs -> script entries
  python3 -c '
import json, sys
out, pairs = sys.argv[1], sys.argv[2:]
print(json.dumps([{"frame": int(f), "screenshot": out + "/" + n + ".png"} for f, n in zip(pairs[::2], pairs[1::2])]))' "$OUT" "$@"
}

# The bot's Level 1: its frames move with the content (speeds, where things stand).
shots 20 01-start 100 02-driving 200 03-gate-pass 150 04-shooting-gate 405 05-obstacle-hit \
  1225 06-gear-machine-car-choice 1285 07-car-swap 2675 08-race-rivals 2605 09-crash \
  2815 10-level-completed > "$T/bot.json"
run bot 2816 --autoplay

# Screens: pause over the run, settings from the start screen, and a failed level.
echo '[{"frame": 30, "press": "UI/StartPanel"}, {"frame": 90, "press": "UI/GamePlayPanel/HUD/PauseButton"}]' \
  | python3 -c 'import json,sys; e=json.load(sys.stdin); e.append({"frame": 110, "screenshot": sys.argv[1] + "/11-pause.png"}); print(json.dumps(e))' "$OUT" > "$T/pause.json"
run pause 111
echo '[{"frame": 30, "press": "UI/StartPanel/SafeArea/TopBar/SettingsButton"}]' \
  | python3 -c 'import json,sys; e=json.load(sys.stdin); e.append({"frame": 60, "screenshot": sys.argv[1] + "/12-settings.png"}); print(json.dumps(e))' "$OUT" > "$T/settings.json"
run settings 61
echo '[{"frame": 30, "press": "UI/StartPanel"}, {"frame": 100, "command": "fail-level"}]' \
  | python3 -c 'import json,sys; e=json.load(sys.stdin); e.append({"frame": 150, "screenshot": sys.argv[1] + "/13-level-failed.png"}); print(json.dumps(e))' "$OUT" > "$T/failed.json"
run failed 151
# The settings again with sound switched off: the off look of a switch.
echo '[{"frame": 30, "press": "UI/StartPanel/SafeArea/TopBar/SettingsButton"}, {"frame": 40, "press": "UI/SettingsPanel/SafeArea/Window/SoundButton"}]' \
  | python3 -c 'import json,sys; e=json.load(sys.stdin); e.append({"frame": 60, "screenshot": sys.argv[1] + "/14-settings-sound-off.png"}); print(json.dumps(e))' "$OUT" > "$T/off.json"
run off 61
# Levels 2 and 3 in their own light: the saved level set first, then the bot drives it.
for L in 2 3; do
  echo "[{\"frame\": 2, \"command\": \"set-saved\", \"key\": \"Level\", \"type\": \"int\", \"value\": $L}]" > "$T/seed$L.json"
  "$BIN" --headless --frames 5 --save-dir "$T/save-level$L" --script "$T/seed$L.json" >"$T/seed$L.log" 2>&1 \
    || { echo "seeding Level $L failed:"; cat "$T/seed$L.log"; exit 1; }
done
shots 100 15-level2-driving > "$T/level2.json"
run level2 101 --autoplay
shots 100 16-level3-driving 2900 17-level3-race > "$T/level3.json"
run level3 2901 --autoplay
ls "$OUT"
