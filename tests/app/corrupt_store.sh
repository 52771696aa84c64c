#!/usr/bin/env bash
# Garbage over the store: the next start does not crash, logs one error line,
# starts as a first run, and keeps the bad file beside the new store.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
"$BIN" --headless --frames 3 --save-dir "$D" 2>/dev/null
head -c 4096 /dev/urandom > "$D/progress.db"
cp "$D/progress.db" "$D/garbage.bin"
"$BIN" --headless --frames 5 --save-dir "$D" --dump-state "$D/state.json" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys, os, glob
d = json.load(open(sys.argv[1] + "/state.json"))
errors = [l for l in d["log"] if l.startswith("ERROR: ")]
assert len(errors) == 1, d["log"]
assert d["saved"]["Level"] == 1 and d["saved"]["Version"] == 1.0, d["saved"]
kept = glob.glob(sys.argv[1] + "/progress.db.corrupt-*")
kept = [k for k in kept if not k.endswith(("-wal", "-shm"))]
assert len(kept) == 1, os.listdir(sys.argv[1])
assert open(kept[0], "rb").read() == open(sys.argv[1] + "/garbage.bin", "rb").read()
print("corrupt store ok")
PY
