#!/usr/bin/env bash
# Frame cost of Level 1 in a window, without the 60 fps pacing: draws, GL calls
# and frame time (swap to swap), from a shim preloaded into the game.
#   bench/window_frames.sh BUILD_DIR [frames|race [game options...]], e.g. --set render.gles=true
# "race" times the bot's busiest stretch instead: the race with rivals, a crash
# and the level-completed confetti (frames 2450 to 2819 of its Level 1; at 2820
# the bot taps on to Level 2, whose load is not a race frame).
# FRAME_SHIM_SLOWEST=N lists the slowest frames, FRAME_SHIM_DRAW_COST=N the dearest
# kinds of draw, FRAME_SHIM_MARK=FROM:TO when frames end, to cut a profile (see
# bench/FrameShim.cpp).
# Run under a display, e.g. xvfb-run -a -s "-screen 0 720x1280x24".
set -euo pipefail
BUILD=$1
FRAMES=${2:-600}
shift $(($# < 2 ? $# : 2))
SRC=$(cd "$(dirname "$0")/.." && pwd)
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
g++ -std=c++20 -O2 -fPIC -shared -I"$SRC" $(sdl2-config --cflags) "$SRC/bench/FrameShim.cpp" -o "$D/shim.so" -ldl
if [ "$FRAMES" = race ]; then
  # The bot's frames move with the content, as tools/screenshots.sh's do.
  set -- --autoplay "$@"
  FRAMES=2819
  export FRAME_SHIM_FROM=${FRAME_SHIM_FROM:-2450}
  echo '[]' > "$D/press.json"
else
  # The start press at frame 30: the rest is driving on Level 1.
  echo '[{"frame": 30, "press": "UI/StartPanel"}]' > "$D/press.json"
fi
SDL_AUDIODRIVER=dummy LD_PRELOAD="$D/shim.so" "$BUILD/carrunner" --frames "$FRAMES" --dt 0.016667 \
  --save-dir "$D/save" --script "$D/press.json" "$@" 2>&1 | grep -E "^frames|^slow frame|^draw cost|ERROR" || true
