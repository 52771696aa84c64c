#!/usr/bin/env bash
# Without a display the window build says so in one line, points to
# --headless and exits non-zero before touching the save folder.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  "$BIN" --frames 5 --save-dir "$D/save" >"$D/out.txt" 2>"$D/err.txt"
rc=$?
set -e
[ $rc -ne 0 ] || { echo "exit code 0 without a display"; cat "$D/err.txt"; exit 1; }
[ "$(wc -l <"$D/err.txt")" -eq 1 ] || { echo "expected one line:"; cat "$D/err.txt"; exit 1; }
grep -q -- "--headless" "$D/err.txt" || { echo "no hint at --headless:"; cat "$D/err.txt"; exit 1; }
grep -qi "display" "$D/err.txt" || { echo "does not say what is missing:"; cat "$D/err.txt"; exit 1; }
[ ! -e "$D/save" ] || { echo "the save folder was touched"; exit 1; }
echo "no display ok"
