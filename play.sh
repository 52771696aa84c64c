#!/usr/bin/env bash
# Installs what is missing, builds in build/ and plays. Arguments go to carrunner,
# except --verbose, which shows the game's diagnostic lines on the terminal too
# (they always go to build/play.log).
set -euo pipefail
cd "$(dirname "$0")"
verbose=0
args=()
game=car-runner
prev=""
for a in "$@"; do
  if [ "$a" = --verbose ]; then verbose=1; else args+=("$a"); fi
  [ "$prev" = --game ] && game=$a
  prev=$a
done
quiet=(--quiet)
[ $verbose -eq 1 ] && quiet=()
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
log=build/play.log
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Never the player's own progress: the bot plays from a first install in a folder of its own.
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  case $game in
    merge-clicker | runner-merge)
      echo "No display here, and the $game mode has no autoplay bot: its level runs 13000 frames untouched."
      echo "Play it in a window, or drive it with a script (README)." ;;
    *) echo "No display here: the autoplay bot plays 13000 frames headless from a fresh save." ;;
  esac
  set +e
  build/carrunner --headless --autoplay --frames 13000 --save-dir "$tmp/save" --dump-state "$tmp/state.json" \
    --log "$log" "${quiet[@]}" ${args[@]+"${args[@]}"}
  rc=$?
  set -e
  [ -s "$tmp/state.json" ] || { echo "The game left no state (exit $rc); see $log."; exit 1; }
  python3 - "$tmp/state.json" "$log" "$verbose" "$rc" "$game" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
saved, log, verbose, rc = d.get("saved", {}), d.get("log", []), sys.argv[3] == "1", int(sys.argv[4])
def whole(key, default):
    v = saved.get(key, default)
    return int(v) if isinstance(v, (int, float)) else default
money = saved.get("TotalCurrency", 0)
money = f"{money:,.0f}" if isinstance(money, (int, float)) else str(money)
frames = d.get("frames", 0)
level = whole("Level", 1)
print(f"Played {frames} frames ({frames / 60:.0f} s of game time).")
print(f"  level reached : {level} ({level - 1} completed)")
print(f"  money         : {money}")
if sys.argv[5] == "car-runner":  # the race rank; the other modes have none
    print(f"  rank          : #{whole('Rank', 0)}")
# Merge modes save each holder's object as a pair [type, version]; [0, 0] is an empty holder.
held = sorted(int(v[1]) for v in saved.values() if isinstance(v, list) and len(v) == 2 and v[0] >= 1)
if held:
    print(f"  merged objects: {len(held)}, versions {', '.join(map(str, held))}")
errors = [l for l in log if l.startswith("ERROR: ")]
if errors:
    print(f"  {len(errors)} error line(s), the first: {errors[0][7:]}")
if verbose:
    print("log:")
    for line in log:
        print("  " + line)
print(f"Every diagnostic line is in {sys.argv[2]}" + ("" if verbose else " (--verbose shows them here)") + ".")
sys.exit(rc)
PY
  exit $?
fi
exec build/carrunner --log "$log" "${quiet[@]}" ${args[@]+"${args[@]}"}
