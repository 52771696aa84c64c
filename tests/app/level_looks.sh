#!/usr/bin/env bash
# Each car-runner level scene has its own light (sky, horizon and fog, the
# sun's colour and ambient), none falls back to the plain look, and a level
# past the last scene gets the scene it cycles to with that scene's light.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
for L in 1 2 3 4; do
  echo "[{\"frame\": 2, \"command\": \"set-saved\", \"key\": \"Level\", \"type\": \"int\", \"value\": $L}]" > "$D/seed.json"
  "$BIN" --headless --frames 5 --save-dir "$D/s$L" --script "$D/seed.json" 2>/dev/null
  "$BIN" --headless --frames 5 --save-dir "$D/s$L" --dump-state "$D/l$L.json" --dump-fields Camera,Light 2>/dev/null
done
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
looks = {}
for level, scene in ((1, "Level 1"), (2, "Level 2"), (3, "Level 3"), (4, "Level 1")):
    s = json.load(open(f"{d}/l{level}.json", encoding="utf-8"))
    assert s["scene"] == scene and s["saved"]["Level"] == level, (level, s["scene"], s["saved"]["Level"])
    assert not [l for l in s["log"] if l.startswith("ERROR: ")], s["log"]
    f = {o["path"]: o["fields"] for o in s["objects"] if "fields" in o}
    cam, sun = f["World/Main Camera"]["Camera"], f["World/Sun"]["Light"]
    assert cam["horizonColor"][3] > 0 and cam["fogEnd"] > cam["fogStart"] > 0, (level, cam)
    assert sun["skyColor"][3] > 0 and sun["groundColor"][3] > 0, (level, sun)
    looks[level] = (tuple(cam["backgroundColor"]), tuple(cam["horizonColor"]), tuple(sun["color"]),
                    tuple(sun["skyColor"]))
for a, b in ((1, 2), (1, 3), (2, 3)):
    assert all(x != y for x, y in zip(looks[a], looks[b])), ("levels look alike", a, b, looks[a], looks[b])
assert looks[4] == looks[1], (looks[4], looks[1])
print("level looks ok")
PY
