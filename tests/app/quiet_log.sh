#!/usr/bin/env bash
# --quiet keeps the plain log lines off the terminal but not errors; --log gets
# every line, the same ones the state dump lists, in the same order.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
export SDL_AUDIODRIVER=dummy
check() {  # name, then carrunner arguments
  local name=$1; shift
  set +e
  "$BIN" --headless --frames 30 --save-dir "$D/$name" --dump-state "$D/$name.json" --log "$D/$name.log" "$@" \
    2>"$D/$name.err" >/dev/null
  set -e
  python3 - "$D" "$name" <<'PY'
import json, sys
d, name = sys.argv[1], sys.argv[2]
dump = json.load(open(f"{d}/{name}.json"))["log"]
logged = open(f"{d}/{name}.log", encoding="utf-8").read().splitlines()
err = open(f"{d}/{name}.err", encoding="utf-8").read().splitlines()
assert logged == [l for l in dump if not l.startswith("ERROR: carrunner: ")], (name, logged, dump)
if name == "quiet":
    assert any(not l.startswith("ERROR: ") for l in logged), (name, "no plain line to keep quiet", logged)
plain = [l for l in err if l in logged and not l.startswith("ERROR: ")]
assert not plain, (name, "plain lines on the terminal", plain)
errors = [l for l in logged if l.startswith("ERROR: ")]
assert all(e in err for e in errors), (name, "an error line missing on the terminal", errors, err)
if name == "bad":
    assert errors, "a missing scene logs no error"
PY
}
check quiet --quiet
check bad --quiet --scene "No Such Scene"
# Without --quiet every line still reaches the terminal, as tests and tools expect.
"$BIN" --headless --frames 30 --save-dir "$D/loud" --log "$D/loud.log" 2>"$D/loud.err" >/dev/null
diff "$D/loud.log" "$D/loud.err" >/dev/null || { echo "the echo and the log file differ"; diff "$D/loud.log" "$D/loud.err"; exit 1; }
echo "quiet log ok"
