#!/usr/bin/env bash
# Broken scene files: one clear error naming file, object path and field, and a
# non-zero exit.
set -euo pipefail
BIN=$1
SRC=$2
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
check() {  # name, scene text, expected words...
  local name=$1 text=$2; shift 2
  rm -rf "$D/content"; cp -r "$SRC/content" "$D/content"
  printf '%s' "$text" > "$D/content/car-runner/scenes/Level 1.json"
  set +e
  "$BIN" --headless --frames 5 --content "$D/content" --scene "Level 1" --save-dir "$D/save" 2>"$D/err.txt" >/dev/null
  local rc=$?
  set -e
  if [ $rc -eq 0 ]; then echo "$name: exit code 0"; cat "$D/err.txt"; exit 1; fi
  local n; n=$(grep -c '^ERROR: ' "$D/err.txt" || true)
  if [ "$n" != 1 ]; then echo "$name: $n error lines"; cat "$D/err.txt"; exit 1; fi
  for w in "$@"; do
    grep -q -F -- "$w" "$D/err.txt" || { echo "$name: missing '$w'"; cat "$D/err.txt"; exit 1; }
  done
}
check syntax '{"scene": "Level 1", "objects": [ {"name": "A" "x": 1} ]}' "Level 1.json" "line 1"
check unknown-type '{"scene": "Level 1", "objects": [{"name": "UI", "children": [{"name": "P", "components": [{"type": "Bogus"}]}]}]}' \
  "Level 1.json" '"UI/P"' 'unknown component type "Bogus"'
check wrong-field '{"scene": "Level 1", "objects": [{"template": "RunnerGameController", "set": {"RunnerGameController": {"passLevel": 3}}}]}' \
  "Level 1.json" '"GameController"' "RunnerGameController.passLevel" "expected true or false"
echo "bad scenes ok"
