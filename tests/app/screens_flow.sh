#!/usr/bin/env bash
# The screens driven by presses on their buttons, headless: start, pause,
# settings (sound off), close, continue; time scale, master volume, history and
# money labels checked after every step. Then a failure shows the plain money.
set -euo pipefail
BIN=$1
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
cat > "$D/script.json" <<'J'
[{"frame": 5, "command": "set-saved", "key": "TotalCurrency", "type": "float", "value": 1500},
 {"frame": 10, "press": "UI/StartPanel/SafeArea/StartArea"},
 {"frame": 20, "press": "UI/GamePlayPanel/HUD/PauseButton"},
 {"frame": 30, "press": "UI/PausePanel/SafeArea/SettingsButton"},
 {"frame": 40, "press": "UI/SettingsPanel/SafeArea/Window/SoundButton"},
 {"frame": 50, "press": "UI/SettingsPanel/SafeArea/Window/CloseButton"},
 {"frame": 60, "press": "UI/PausePanel/SafeArea/ContinueButton"},
 {"frame": 70, "command": "fail-level"}]
J
for f in 8 13 23 33 43 53 63 73; do
  "$BIN" --headless --frames $f --save-dir "$D/save-$f" --script "$D/script.json" --dump-state "$D/$f.json" 2>/dev/null
done
python3 - "$D" <<'PY'
import json, sys
d = sys.argv[1]
def text(state, path):
    return next(o["text"] for o in state["objects"] if o["path"] == path)
steps = [  # frames, screen, time scale, master volume, history depth
    (8, "StartPanel", 1, 1, 0), (13, "GamePlayPanel", 1, 1, 0), (23, "PausePanel", 0, 0, 1),
    (33, "SettingsPanel", 0, 1, 2), (43, "SettingsPanel", 0, 0, 2), (53, "PausePanel", 0, 0, 1),
    (63, "GamePlayPanel", 1, 0, 0), (73, "GameOverPanel", 1, 0, 0)]
for f, screen, ts, vol, hist in steps:
    s = json.load(open(f"{d}/{f}.json"))
    got = (s["screen"], s["timeScale"], s["masterVolume"], s["history"])
    assert got == (screen, ts, vol, hist), (f, got)
    assert not [l for l in s["log"] if l.startswith("ERROR: ")], s["log"]
s = json.load(open(f"{d}/8.json"))
assert text(s, "UI/StartPanel/SafeArea/TopBar/Money/MoneyText") == "1.5K"
s = json.load(open(f"{d}/13.json"))
assert "Hollin Level Started Event: Level1" in s["log"]
assert text(s, "UI/GamePlayPanel/HUD/Money/MoneyText") == "1.5K"
s = json.load(open(f"{d}/43.json"))
assert s["saved"]["Sound"] == "Disabled", s["saved"]["Sound"]
s = json.load(open(f"{d}/73.json"))
assert text(s, "UI/GameOverPanel/SafeArea/Money/MoneyText") == "1500"
print("screens flow ok")
PY
