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
python3 - "$D" <<'PY'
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
