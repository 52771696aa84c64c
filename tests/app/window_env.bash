# Sourced by the window tests: each runs on a virtual display of its own, so a
# window opened by a test running alongside cannot take the focus (and pause
# the game); sound goes to SDL's dummy driver. Without xvfb-run the desktop's
# display is used as it is.
if [ -z "${CARRUNNER_OWN_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export CARRUNNER_OWN_DISPLAY=1
  # Start the search for a free display at a number of our own: tests start
  # together and would otherwise race for the same one.
  exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 720x1280x24" bash "$0" "$@"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "no display and no xvfb-run"
  exit 1
fi
export SDL_AUDIODRIVER=dummy
