# Sourced by the window tests: with no display, run the calling script again
# under a virtual one; sound goes to SDL's dummy driver either way.
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run"; exit 1; }
  exec xvfb-run -a -s "-screen 0 720x1280x24" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
