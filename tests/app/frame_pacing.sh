#!/usr/bin/env bash
# Window runs report their frame times, paced or with render.pacing off (the
# same frames end in the same scene state); headless dumps have none.
set -euo pipefail
BIN=$1
source "$(dirname "$0")/window_env.bash"
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
"$BIN" --frames 30 --dt 0.02 --save-dir "$D/paced" --dump-state "$D/paced.json" 2>/dev/null
"$BIN" --frames 30 --dt 0.02 --set render.pacing=false --save-dir "$D/free" --dump-state "$D/free.json" 2>/dev/null
"$BIN" --headless --frames 30 --dt 0.02 --save-dir "$D/headless" --dump-state "$D/headless.json" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
paced, free, headless = (json.load(open("%s/%s.json" % (d, n))) for n in ("paced", "free", "headless"))
for run in (paced, free):
    ft = run["frameTime"]
    assert 0 < ft["median"] <= ft["p99"], ft
assert "frameTime" not in headless
assert [o["path"] for o in free["objects"]] == [o["path"] for o in paced["objects"]]
print("frame pacing ok:", paced["frameTime"], free["frameTime"])
PY
