#!/usr/bin/env bash
# The merge gate level headless, as a player plays it: 1000 money, start, two
# gates bought, the first dragged onto the second (a merge into version two),
# a third bought (it takes the first free slot, the one the merge emptied) and
# dropped on the version-two gate (refused: it goes back). Then a second start
# on the same save folder rebuilds the same grid; the bot, RETRY and the menu scene.
set -euo pipefail
BIN=$1
SRC=$2
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
"$BIN" --game merge-gate --headless --frames 200 --save-dir "$D/save" --script "$SRC/tests/data/merge-gate/merge.json" \
  --dump-state "$D/play.json" --dump-fields MergeGateController,HolderController 2>/dev/null
"$BIN" --game merge-gate --headless --frames 30 --save-dir "$D/save" \
  --dump-state "$D/again.json" --dump-fields MergeGateController,HolderController 2>/dev/null
# The bot: it spends the first install's 2000 on eleven gates (50 + 75 + ... + 300) and merges them up.
"$BIN" --game merge-gate --headless --autoplay --frames 600 --save-dir "$D/bot" \
  --dump-state "$D/bot.json" --dump-fields MergeGateController 2>/dev/null
# RETRY reloads the level: the bought gate comes back, and buying and merging still work.
cat > "$D/retry.json" <<'J'
[{"frame": 10, "press": "UI/StartPanel"},
 {"frame": 20, "press": "UI/UpgradePanel/Buttons/AddGate"},
 {"frame": 30, "press": "UI/GamePlayPanel/HUD/RetryButton"},
 {"frame": 50, "press": "UI/StartPanel"},
 {"frame": 60, "press": "UI/UpgradePanel/Buttons/AddGate"},
 {"frame": 75, "pointer": "down", "at": "Grid/Slot02"},
 {"frame": 77, "pointer": "held", "at": "Grid/Slot01"},
 {"frame": 79, "pointer": "held", "at": "Grid/Slot01"},
 {"frame": 80, "pointer": "up", "at": "Grid/Slot01"}]
J
"$BIN" --game merge-gate --headless --frames 110 --save-dir "$D/retry" --script "$D/retry.json" \
  --dump-state "$D/retry-state.json" --dump-fields MergeGateController,HolderController 2>/dev/null
# The menu scene has the screens but no grid: its buy button stays out of the way.
"$BIN" --game merge-gate --headless --scene Menu --frames 20 --save-dir "$D/menu" --dump-state "$D/menu.json" 2>/dev/null
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]

def grid(state):
    """holder path -> (gate path, version, state, selectable), and every gate's holder."""
    holders, gates = {}, {}
    for o in state["objects"]:
        f = o.get("fields", {})
        if "HolderController" in f:
            h = f["HolderController"]
            assert h["tempRemovedGate"] is None, (o["path"], h)
            holders[o["path"]] = h["currentGate"]
        if "MergeGateController" in f:
            g = f["MergeGateController"]
            gates[o["path"]] = (g["currentHolder"], g["availableVersion"], g["currentState"], g["isSelectable"])
    return holders, gates

s = json.load(open(f"{d}/play.json"))
assert not [l for l in s["log"] if l.startswith("ERROR: ")], s["log"]
assert (s["scene"], s["screen"]) == ("Level 1", "GamePlayPanel"), (s["scene"], s["screen"])
holders, gates = grid(s)
assert len(holders) == 15, sorted(holders)
# One version-two gate on the second slot; the third gate, refused there, back on its own (the first).
assert gates == {"Grid/Slot02/MergeGate": ("Grid/Slot02", "two", "notSelected", True),
                 "Grid/Slot01/MergeGate": ("Grid/Slot01", "one", "onNotAvailableSpot", True)}, gates
assert {h: g for h, g in holders.items() if g} == {"Grid/Slot01": "Grid/Slot01/MergeGate",
                                                  "Grid/Slot02": "Grid/Slot02/MergeGate"}, holders
saved = s["saved"]
assert saved["AddGateLevel"] == 4, saved
assert saved["TotalCurrency"] == 1000 - 50 - 75 - 100, saved  # prices of levels 1, 2 and 3
assert (saved["Slot01"], saved["Slot02"]) == ([1, 1], [1, 2]), saved
assert not [k for k, v in saved.items() if k.startswith(("Slot", "Lane")) and k not in ("Slot01", "Slot02")
            and v != [0, 0]], saved

# The next start: the same gates on the same slots, nothing else.
a = json.load(open(f"{d}/again.json"))
assert not [l for l in a["log"] if l.startswith("ERROR: ")], a["log"]
holders, gates = grid(a)
assert sorted((h, v) for h, v, _, _ in gates.values()) == [("Grid/Slot01", "one"), ("Grid/Slot02", "two")], gates
assert all(sel for _, _, _, sel in gates.values()), gates
assert a["saved"]["TotalCurrency"] == 775, a["saved"]
b = json.load(open(f"{d}/bot.json"))
assert not [l for l in b["log"] if l.startswith("ERROR: ")], b["log"]
_, gates = grid(b)
assert sorted(v for _, v, _, _ in gates.values()) == ["four", "one", "two"], gates  # 11 = 8 + 2 + 1
assert [h for h, v, _, _ in gates.values() if v == "four"] == ["Track/Lane01"], gates  # merged out on the track
assert b["saved"]["TotalCurrency"] == 2000 - 1925 and b["saved"]["AddGateLevel"] == 12, b["saved"]
r = json.load(open(f"{d}/retry-state.json"))
assert not [l for l in r["log"] if l.startswith("ERROR: ")], r["log"]
_, gates = grid(r)
assert list(gates.values()) == [("Grid/Slot01", "two", "notSelected", True)], gates
assert r["saved"]["TotalCurrency"] == 2000 - 50 - 75, r["saved"]
m = json.load(open(f"{d}/menu.json"))
assert m["scene"] == "Menu" and not [l for l in m["log"] if l.startswith("ERROR: ")], m["log"]
print("merge gate ok")
PY
