#!/usr/bin/env bash
# The bot drives Level 1's makeover stretch: stopped just before the race start
# line, the HUD stat labels show the starting levels raised by the speed and
# duration gates passed (each step floored at the start), the log has the wash,
# nitro and spoiler in road order, the wash took the dirt off and left the last
# pool's wrap as the only one, each mount holds one part and the car runs on the
# last tire gate's set. Expectations come from the gates laid out in the scene.
set -euo pipefail
BIN=$1
SRC=$2
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
# Frames of the bot's deterministic run: just after the car swap, and just before the line.
"$BIN" --headless --autoplay --frames 1300 --save-dir "$D/s0" --dump-state "$D/start.json" 2>/dev/null
"$BIN" --headless --autoplay --frames 2450 --save-dir "$D/s1" --dump-state "$D/end.json" 2>/dev/null
python3 - "$D" "$SRC/content/car-runner/scenes/Level 1.json" <<'PY'
import json, sys
start = json.load(open(sys.argv[1] + "/start.json"))
end = json.load(open(sys.argv[1] + "/end.json"))
scene = json.load(open(sys.argv[2]))


def tree(dump):
    objs, kids = {}, {}
    for o in dump["objects"]:  # parents come before their children
        objs[o["path"]] = o
        parent = o["path"].rsplit("/", 1)[0] if "/" in o["path"] else None
        kids.setdefault(parent, []).append(o["path"])
        kids.setdefault(o["path"], [])
    return objs, kids


def at(kids, path, *indices):
    for i in indices:
        path = kids[path][i]
    return path


def race_car(dump):
    objs, kids = tree(dump)
    cars = [p for p in kids["PlayerRig"] if p.split("/")[-1].startswith("RaceCar") and objs[p]["active"]]
    assert len(cars) == 1, ("race cars", cars)
    return objs, kids, cars[0]


def stats(dump):
    objs, kids = tree(dump)
    screen = "UI/GamePlayPanel"
    return [objs[at(kids, screen, 0, 7, i, 0)].get("text") for i in (0, 1)]


for d in (start, end):
    assert d["scene"] == "Level 1" and d["screen"] == "GamePlayPanel", (d["scene"], d["screen"])
    errors = [l for l in d["log"] if l.startswith("ERROR: ")]
    assert not errors, errors

objs0, _, car0 = race_car(start)
objs, kids, car = race_car(end)
race_z = [c for o in scene["objects"] if o.get("name") == "Race" for c in o["children"]
          if c["template"] == "RaceStart"][0]["position"][2]
gates = [o for o in scene["objects"] if o.get("name") == "Makeover"][0]["children"]
z0, z = objs0[car0]["position"][2], objs[car]["position"][2]
assert z0 < min(g["position"][2] for g in gates) - 2, ("the first run must stop before the first gate", z0)
assert max(g["position"][2] for g in gates) + 5 < z < race_z - 1.3, ("not just before the line", z, race_z)

# Levels: each gate's amount on its kind, floored at the starting level.
FIELD = {"PoolGate": ("PoolGateController", "textureIndex", 1), "WashGate": ("CleanGateController", "cleanLevel", 0),
         "PaintGate": ("PaintGateController", "paintLevel", 0), "TireGate": ("TireGateController", "tireLevel", 0),
         "NitroGate": ("NitroGateController", "nitroLevel", 0),
         "SpoilerGate": ("SpoilerGateController", "spoilerLevel", 0), "OilGate": ("PumpGateController", "oilLevel", 0)}
lvl = lambda text: int(text.split(" ")[1])
first = [lvl(t) for t in stats(start)]
expected = list(first)
for g in sorted(gates, key=lambda g: g["position"][2]):
    ctl, field, plus = FIELD[g["template"]]
    f = g["set"][ctl]
    kind = 0 if f["currentGateBuffType"] == "Speed" else 1
    expected[kind] = max(first[kind], expected[kind] + f[field] + plus)
assert stats(end) == ["Lvl %d" % n for n in expected], (stats(end), first, expected)
assert expected != first, "the stretch raised nothing"

# Road order of the wash, nitro and spoiler lines.
log = end["log"][end["log"].index("Hollin Level Started Event: Level1"):]
order = [l for l in log if l in ("Car", "Nitro", "Spoiler")]
assert order == ["Car", "Nitro", "Spoiler"], order

# Looks: no dirt, only the last wrap pool's wrap.
wraps = kids[at(kids, car, 1, 2)]
shown = [i for i, w in enumerate(wraps) if objs[w]["active"]]
last_wrap = [g["set"]["PoolGateController"]["textureIndex"] for g in gates if g["template"] == "PoolGate"
             and g["set"]["PoolGateController"]["textureIndex"] >= 0][-1]
assert shown == [last_wrap], ("wraps shown", [wraps[i] for i in shown], "expected", last_wrap)

for mount in (0, 1):
    parts = kids[at(kids, car, 1, mount)]
    assert len(parts) == 1, ("mount 1/%d" % mount, parts)

# Tires: every wheel shows from the last tire gate's set only.
last_set = [g["set"]["TireGateController"]["tireLevel"] for g in gates if g["template"] == "TireGate"][-1]
sets = kids[at(kids, car, 0)]
showing = sorted({k for k, s in enumerate(sets) for w in kids[s] if objs[w]["active"]})
assert showing == [last_set], ("tire sets showing", showing, "expected", last_set)
for w in kids[sets[last_set]]:
    assert objs[w]["active"], w
print("makeover road ok:", stats(end), order, "wrap", last_wrap, "tires", last_set)
PY
