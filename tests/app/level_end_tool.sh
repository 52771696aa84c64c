#!/usr/bin/env bash
# The level-end builder writes the row into the scene file: rows of three with
# a big obstacle every fourth row, the prize behind, the post kept first; a
# second run replaces the row instead of adding another; a scene without a
# level end is refused.
set -euo pipefail
BIN=$1
SRC=$2
TOOL=$(dirname "$BIN")/carrunner-tool
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cp -r "$SRC/content" "$D/content"
"$TOOL" build-level-end "Level 1" --content "$D/content" > /dev/null
cp "$D/content/car-runner/scenes/Level 1.json" "$D/first.json"
"$TOOL" build-level-end "Level 1" --content "$D/content" --highscore-z 12 > /dev/null
if "$TOOL" build-level-end "Menu" --content "$D/content" 2> "$D/err.txt"; then
  echo "a scene without a level end was accepted"; exit 1
fi
grep -q "has no EndGameManager" "$D/err.txt"
# Scenes the tool must refuse with one line naming the file (and the field), never a crash.
scene="$D/content/car-runner/scenes/Level 1.json"
bad() {  # bad NAME EXPECTED-TEXT PYTHON-EDIT
  cp "$D/first.json" "$D/bad.json"
  python3 - "$D/bad.json" "$3" <<'PY'
import json, sys
path, edit = sys.argv[1], sys.argv[2]
scene = json.load(open(path))
m = [o for o in scene["objects"] if o.get("name") == "LevelEnd"][0]["components"][0]
exec(edit)
json.dump(scene, open(path, "w"))
PY
  set +e
  "$TOOL" build-level-end "$D/bad.json" --content "$D/content" > /dev/null 2> "$D/err.txt"
  local rc=$?
  set -e
  if [ $rc -ne 2 ] || ! grep -q -- "$2" "$D/err.txt"; then
    echo "case $1: exit $rc, stderr:"; cat "$D/err.txt"; exit 1
  fi
}
bad "length not a number" "EndGameManager.obstacleLength: expected a whole number" 'm["obstacleLength"] = "ten"'
bad "length past the cap" "obstacleLength: expected a whole number from 0 to 1000" 'm["obstacleLength"] = 1e9'
bad "health beyond int" "obstacleStartHealth: expected a whole number" 'm["obstacleStartHealth"] = 4294967298'
bad "template a number" "obstaclePrefab: expected a template name" 'm["obstaclePrefab"] = 3'
bad "spacing infinite" "obstacleZAmount: expected a finite number" 'm["obstacleZAmount"] = 1e300'
mkdir "$D/dir.json"
set +e; "$TOOL" build-level-end "$D/dir.json" 2> "$D/err.txt"; rc=$?; set -e
[ $rc -eq 2 ] && grep -q "a directory, not a file" "$D/err.txt" || { echo "directory: $rc"; cat "$D/err.txt"; exit 1; }
python3 -c 'print("{\"objects\": " + "[" * 100000 + "]" * 100000 + "}")' > "$D/deep.json"
set +e; "$TOOL" build-level-end "$D/deep.json" 2> "$D/err.txt"; rc=$?; set -e
[ $rc -eq 2 ] && grep -q "nested deeper" "$D/err.txt" || { echo "deep: $rc"; cat "$D/err.txt"; exit 1; }
python3 - "$D" "$SRC" <<'PY'
import json, sys
d = sys.argv[1]
def row(path):
    scene = json.load(open(path))
    end = [o for o in scene["objects"] if o.get("name") == "LevelEnd"][0]
    return end["children"], end["components"][0]
kids, m = row(d + "/content/car-runner/scenes/Level 1.json")
first, _ = row(d + "/first.json")
assert len(kids) == len(first), (len(kids), len(first))
assert kids[0]["template"] == "HighscorePost", kids[0]
# A run without --highscore-z leaves the post where the scene had it.
shipped = [o for o in json.load(open(sys.argv[2] + "/content/car-runner/scenes/Level 1.json"))["objects"]
           if o.get("name") == "LevelEnd"][0]["children"][0]
assert first[0]["position"] == shipped["position"], (first[0]["position"], shipped["position"])
assert kids[0]["position"][2] == 12 and kids[0]["override"]["Label"]["set"]["Text"]["text"] == "12", kids[0]
rest = kids[1:]
n, every = m["obstacleLength"], m["bigObstacleAppearanceNumber"]
big = [o for o in rest if o["template"] == m["bigObstaclePrefab"]]
small = [o for o in rest if o["template"] == m["obstaclePrefab"]]
prize = [o for o in rest if o["template"] == m["bigPrizePrefab"]]
assert len(big) == n // every and len(small) == 3 * (n - n // every) and len(prize) == 1, (len(big), len(small))
h, inc, health = m["obstacleStartHealth"], m["obstacleHealthIncrease"], []
for i in range(n):
    health.append(h + (m["bigObstacleExtraHealth"] if i % every == every - 1 else 0))
    h += inc; inc += m["obstacleHealthIncreaseOfIncrease"]
got = []
for o in rest[:-1]:
    hp = o["set"]["ObstacleController"]["maxHealth"]
    if not got or o["position"][2] != got[-1][0]:
        got.append((o["position"][2], hp))
assert [hp for _, hp in got] == health, (got, health)
assert prize[0]["position"][2] == n * m["obstacleZAmount"] + 10
print("level end tool ok")
PY
