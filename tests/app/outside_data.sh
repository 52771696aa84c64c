#!/usr/bin/env bash
# Files, pipes and bytes from outside: each is one clear line and a game that
# goes on (or a refusal, exit 2), never a crash or a hang; --dump-state is
# written on every way out and is always valid UTF-8 JSON.
set -euo pipefail
BIN=$1
SRC=$2
FIX=$SRC/tests/data/readers
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT

run() {  # expected exit code, save dir, carrunner arguments...
  local want=$1 save=$2; shift 2
  set +e
  timeout 60 "$BIN" --headless --frames 3 --save-dir "$save" --dump-state "$D/state.json" "$@" \
    2>"$D/err.txt" >/dev/null
  local rc=$?
  set -e
  if [ $rc -ne "$want" ]; then echo "exit $rc, expected $want: $*"; cat "$D/err.txt"; exit 1; fi
}
dump_has() {  # python condition on d (the dump) and err (stderr), a label
  python3 - "$D/state.json" "$D/err.txt" "$1" "$2" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))  # raises on bytes that are not UTF-8
err = open(sys.argv[2], encoding="utf-8").read()
errors = [l for l in d["log"] if l.startswith("ERROR: ")]
if not eval(sys.argv[3]):
    print(sys.argv[4] + ": failed " + sys.argv[3]); print(json.dumps(d["log"], indent=1)); print(err); sys.exit(1)
PY
}

# Settings and remote config that are not files: one line, defaults, the game starts.
mkdir -p "$D/s1/settings.json"
run 0 "$D/s1"
dump_has 'len(errors) == 1 and "settings.json: cannot be read: a directory" in errors[0] and d["scene"] == "Level 1"' \
  "settings directory"
mkdir -p "$D/s2" && mkfifo "$D/s2/settings.json" "$D/s2/remote-config.json"
run 0 "$D/s2"
dump_has '"settings.json: cannot be read: a named pipe" in errors[0] and any("remote-config.json: cannot be read: a named pipe" in l for l in d["log"])' \
  "pipes"
run 0 "$D/s3" --set analytics.remote_config=/tmp
dump_has 'not errors and "Remote config /tmp: cannot be read: a directory, not a file; using defaults" in d["log"]' \
  "remote config directory"
mkdir -p "$D/s4"
python3 -c 'import sys; n = 100000; open(sys.argv[1], "w").write("{\"ui.font\": " + "[" * n + "]" * n + "}")' \
  "$D/s4/settings.json"
run 0 "$D/s4"
dump_has 'len(errors) == 1 and "nested deeper than 256" in errors[0]' "deep settings value"

# Bytes that are not UTF-8: a scene name from the command line, a stored key and text.
run 2 "$D/s5" --scene $'Level\xff'
dump_has 'any("Level\\xFF" in l for l in errors) and d["scene"] == "" and d["frames"] == 1' "scene name"
run 0 "$D/s6"
sqlite3 "$D/s6/progress.db" \
  "INSERT INTO entries VALUES(CAST(X'4E616D65FF' AS TEXT), 'text', CAST(X'41FF42C3A9' AS TEXT), NULL)"
run 0 "$D/s6"
dump_has 'd["saved"].get("Name\\xFF") == "A\\xFFB\u00e9" and d["saved"]["Level"] == 1' "stored text"

# Refusals before the first frame still write the dump, with the reason in its log.
run 2 "$D/s7" --script "$FIX/command-number.json"
dump_has 'd["frames"] == 0 and d["scene"] == "" and d["screen"] is None and errors[-1].endswith("entry 0: \"command\" needs a text") and "command-number.json: entry 0" in err' \
  "command number"
run 2 "$D/s7" --script "$FIX/nul-script.json"
dump_has '"line 2, column 44: a NUL byte" in errors[-1] and d["frames"] == 0' "NUL in a script"
mkdir -p "$D/empty-content"
run 2 "$D/s8" --content "$D/empty-content"
dump_has 'len(errors) == 2 and "build.json: cannot be read" in errors[0] and "could not be loaded" in errors[1] and d["saved"] == {}' \
  "no content"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 60 "$BIN" --frames 5 --save-dir "$D/s9" --dump-state "$D/state.json" 2>"$D/err.txt" >/dev/null
rc=$?
set -e
[ $rc -eq 2 ] || { echo "no display: exit $rc"; cat "$D/err.txt"; exit 1; }
dump_has 'len(errors) == 1 and "display" in errors[0].lower() and d["saved"] == {} and d["frames"] == 0' "no display"
[ ! -e "$D/s9" ] || { echo "no display: the save folder was touched"; exit 1; }
echo "outside data ok"
