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

# shoot_profiles BIN CONTENT SCENE DIR: three frames of SCENE under GL 3.3 and
# GL ES 3.0, as DIR/false.png and DIR/true.png; fails on any logged ERROR.
shoot_profiles() {
  local gles
  for gles in false true; do
    "$1" --content "$2" --scene "$3" --frames 3 --save-dir "$4/save" --set render.gles=$gles \
      --screenshot "$4/$gles.png" 2>"$4/err.txt" || { cat "$4/err.txt"; return 1; }
    if grep -q "ERROR" "$4/err.txt"; then cat "$4/err.txt"; return 1; fi
  done
}
