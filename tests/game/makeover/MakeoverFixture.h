/*
 * Builds small levels for the makeover gate tests out of JSON text and gives the tests helpers to
 * drive through them and read the outcome. The constructor writes the shared assets, the static
 * builders return one scene object each as a string, and MakeLevel joins them with the car, track
 * and speaker. Start then boots that level, DriveIntoGate steps to the moment of capture, and At
 * moves to a given time after it. Children are placed by position as well as by name, so their
 * order inside each builder is part of the layout.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/world/Animator.h"
#include "engine/world/SpriteRenderer.h"
#include "game/runner/CarLevelController.h"
#include "game/runner/PlayerController.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {

// A level whose race car (the shipped race-car child layout: tire sets 0..7,
// body with nitro and spoiler mounts, wraps 0..3 and dirt, wash effects at 5
// and 6) drives at 12 units per second towards makeover gates laid ahead of
// it. Gates are scene objects with the fixed child layouts; the sounds play on
// one speaker, so the audio record shows when each gate played.
struct MakeoverFixture : RunnerFixture {
  // These files are written before a level is made, because the gates and the controller refer to
  // them by name, such as "SpoilerA" or "CleanSound".
  MakeoverFixture() {
    // Each sound event has a clip of its own, so a clip name in the audio record identifies the
    // kind of gate that played. The animation clips last 2 s and raise their event halfway, at 1
    // s.
    Write("content/common/assets/makeover.json", R"({"assets": [
      {"type": "FloatVariable", "name": "RoadSpeed", "Value": 12},
      {"type": "Material", "name": "Red", "color": [1, 0, 0, 1]},
      {"type": "Material", "name": "Blue", "color": [0, 0, 1, 1]},
      {"type": "Material", "name": "Mud"}, {"type": "Material", "name": "Paint0"},
      {"type": "SoundRecipe", "name": "Wash", "length": 0.1},
      {"type": "SoundRecipe", "name": "Spray", "length": 0.1},
      {"type": "SoundRecipe", "name": "Splash", "length": 0.1},
      {"type": "SoundRecipe", "name": "Wrench", "length": 0.1},
      {"type": "SoundRecipe", "name": "Hiss", "length": 0.1},
      {"type": "SoundRecipe", "name": "Glug", "length": 0.1},
      {"type": "SimpleAudioEvent", "name": "CleanSound", "clips": ["Wash"]},
      {"type": "SimpleAudioEvent", "name": "PaintSound", "clips": ["Spray"]},
      {"type": "SimpleAudioEvent", "name": "PoolSound", "clips": ["Splash"]},
      {"type": "SimpleAudioEvent", "name": "TireSound", "clips": ["Wrench"]},
      {"type": "SimpleAudioEvent", "name": "NitroSound", "clips": ["Hiss"]},
      {"type": "SimpleAudioEvent", "name": "OilSound", "clips": ["Glug"]},
      {"type": "AnimationClip", "name": "HookClip", "length": 2, "eventTimes": [1], "eventNames": ["PlaceNitro"]},
      {"type": "AnimationClip", "name": "SpoilerHookClip", "length": 2, "eventTimes": [1],
       "eventNames": ["ThrowSpolierEvent"]},
      {"type": "AnimationClip", "name": "PumpClip", "length": 2, "eventTimes": [1], "eventNames": ["OilAdded"]}]})");
    Write("content/common/templates/SpoilerA.json", R"({"name": "SpoilerA"})");
    Write("content/common/templates/SpoilerB.json", R"({"name": "SpoilerB"})");
  }

  // Empty children named F<from>.. up to (not including) `to`, comma separated.
  static std::string Fill(int from, int to) {
    // Fillers keep the later children at their fixed index: Fill(0, 4) takes #0 to #3, so the next
    // child is #4. The range must not be empty, since callers put a comma next to the result and
    // the JSON would break.
    std::string out;
    for (int i = from; i < to; ++i)
      out += std::string(i > from ? ", " : "") + R"({"name": "F)" + std::to_string(i) + "\"}";
    return out;
  }
  // The sign: board -> icon (sprite) -> label (text).
  static std::string Sign() {
    // SignText and SignSprite depend on this nesting: the sprite sits on the icon, and the text on
    // the icon's first child.
    return R"({"name": "Sign", "children": [{"name": "Board", "children": [{"name": "Icon",
      "components": [{"type": "SpriteRenderer"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}]})";
  }
  // A gate object named `name` at (x, 0, z) with a trigger `depth` long, the gate
  // component with its fields (a JSON fragment) and its children.
  static std::string Gate(const std::string& name, const std::string& type, float x, float z, float depth,
                          const std::string& fields, const std::string& children,
                          const std::string& extraComponents = "", float width = 4) {
    // The trigger is centred on z, so depth 6 at z 20 covers 17 to 23. At x 1 the default width of
    // 4 covers -1 to 3, which catches a car driving at x 0. `fields` comes without a leading comma
    // and may be empty, while `extraComponents` has to bring its own.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [)" +
           std::to_string(width) + ", 3, " + std::to_string(depth) +
           R"(], "center": [0, 1, 0]}, {"type": ")" + type +
           R"(", "speedImage": "speed.png", "durationImage": "duration.png")" +
           (fields.empty() ? "" : ", " + fields) + "}" + extraComponents + R"(], "children": [)" + children +
           "]}";
  }

  static std::string Wash(const std::string& name, float z, const std::string& fields, float depth = 6) {
    return Gate(name, "CleanGateController", 1, z, depth, fields, Fill(0, 11) + ", " + Sign());
  }
  static std::string Paint(const std::string& name, float z, const std::string& fields, float depth = 6) {
    // Five nozzles sit in one row and a sixth effect is on top. Inside the frame the four fillers
    // put the row at #4 and the top at #5.
    std::string nozzles;
    for (int i = 0; i < 5; ++i)
      nozzles += std::string(i ? ", " : "") + R"({"name": "N)" + std::to_string(i) +
                 R"(", "components": [{"type": "ParticleEffect"}]})";
    const std::string sprayer =
        R"({"name": "Sprayer", "children": [{"name": "Frame", "children": [)" + Fill(0, 4) +
        R"(, {"name": "Row", "children": [)" + nozzles +
        R"(]}, {"name": "Top", "children": [{"name": "N", "components": [{"type": "ParticleEffect"}]}]}]}]})";
    // The sprayer is #0, the fillers #1 to #4, the stamp #5 and the sign #6. The stamp has a
    // trigger of its own, 2 long against the gate's 6, so the car enters the gate before it meets
    // the stamp.
    return Gate(name, "PaintGateController", 1, z, depth, fields,
                sprayer + ", " + Fill(1, 5) +
                    R"(, {"name": "Stamp", "children": [{"name": "Head", "components": [
                  {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 2], "center": [0, 1, 0]},
                  {"type": "PaintStamp"}]}]}, )" +
                    Sign());
  }
  static std::string Pool(const std::string& name, float z, const std::string& fields, float x = 1,
                          float width = 4) {
    // The five previews start inactive, so one that shows later was switched on during play.
    std::string previews;
    for (int i = 0; i < 5; ++i)
      previews +=
          std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) + R"(", "active": false})";
    // `fields` must not be empty here, because the text before it already ends in a comma; the
    // same holds for the nitro, spoiler and oil gates. `x` and `width` are open so that two narrow
    // pools can stand side by side: width 2 at x -1 and x 1 meet at x 0.
    return Gate(name, "PoolGateController", x, z, 12, R"("dirtMaterial": "Mud", )" + fields,
                Fill(0, 3) +
                    R"(, {"name": "Surface", "components": [{"type": "MeshRenderer", "mesh": "Quad"}]},
                 {"name": "Previews", "children": [)" +
                    previews + "]}, " + Sign(),
                "", width);
  }
  // Tire templates T0..T7 (inactive, as a gate keeps them), four figures with hands.
  static std::string Tire(const std::string& name, float z, const std::string& fields, int figures = 4) {
    // Eight templates match the eight tire sets on the car built by RaceRig.
    std::string templates, crew;
    for (int k = 0; k < 8; ++k)
      templates += std::string(k ? ", " : "") + R"({"name": "T)" + std::to_string(k) +
                   R"(", "active": false, "components": [{"type": "MeshRenderer", "mesh": "Cube"}]})";
    // Figures alternate sides: 0 and 2 stand at x -1.5, 1 and 3 at 1.5. Four fillers come before
    // the hand, so it is child #4 of its figure.
    for (int i = 0; i < figures; ++i)
      crew += std::string(i ? ", " : "") + R"({"name": "Fig)" + std::to_string(i) + R"(", "position": [)" +
              (i % 2 ? "1.5" : "-1.5") + R"(, 0, 0], "components": [{"type": "Animator"}], "children": [)" +
              Fill(0, 4) + R"(, {"name": "Hand", "position": [0, 1, 0]}]})";
    // The two single fillers put the templates at #1, the crew at #3 and the sign at #4.
    return Gate(name, "TireGateController", 1, z, 8, fields,
                Fill(0, 1) + R"(, {"name": "Templates", "children": [)" + templates + "]}, " + Fill(2, 3) +
                    R"(, {"name": "Crew", "children": [)" + crew + "]}, " + Sign());
  }
  // The hook clip raises PlaceNitro 1 s after the gate switches its animator on.
  static std::string Nitro(const std::string& name, float z, const std::string& fields) {
    // The nitroPos path begins with the gate's own name, which suits a gate at the top level of
    // the scene, not one nested under a parent. The animator starts disabled, so the clip's time
    // does not run while the car is still on its way.
    return Gate(name, "NitroGateController", 1, z, 8, R"("nitroPos": ")" + name + R"(/F0", )" + fields,
                Fill(0, 9) + R"(, {"name": "Canister", "position": [0, 3, 0],
                  "components": [{"type": "MeshRenderer", "mesh": "Cube"}]}, )" +
                    Sign(),
                R"(, {"type": "Animator", "enabled": false, "states": ["Hook"], "clips": ["HookClip"],
                  "defaultState": "Hook"})");
  }
  static std::string Hook(const std::string& name) {
    // The animator and the component that goes with its event sit on the hook, not on the gate, so
    // the two hooks of a spoiler gate each run their own clip.
    return R"({"name": ")" + name + R"(", "components": [{"type": "Animator", "enabled": false,
      "states": ["Lower"], "clips": ["SpoilerHookClip"], "defaultState": "Lower"}, {"type": "SpoilerAddController"}]})";
  }
  static std::string Spoiler(const std::string& name, float z, const std::string& fields, float x = 1) {
    // Two templates are listed, so the levels 1 and 2 have a spoiler and 0 or 3 are out of range.
    // The spawn point comes after the sign to leave the sign at #4.
    return Gate(
        name, "SpoilerGateController", x, z, 8,
        R"("spoilers": ["SpoilerA", "SpoilerB"], "spoilerSpawnPos": ")" + name + R"(/Spawn", )" + fields,
        Fill(0, 2) + ", " + Hook("HookL") + ", " + Hook("HookR") + ", " + Sign() +
            R"(, {"name": "Spawn", "position": [0, 3, 0]})");
  }
  static std::string Oil(const std::string& name, float z, const std::string& fields) {
    // The hose is placed last for the same reason: four fillers, then the sign at #4. The oil
    // field finds the hose by name, so its index is free.
    return Gate(
        name, "PumpGateController", 1, z, 8, R"("oil": ")" + name + R"(/Hose", )" + fields,
        Fill(0, 4) + ", " + Sign() + R"(, {"name": "Hose", "components": [{"type": "ParticleEffect"}]})",
        R"(, {"type": "Animator", "enabled": false, "states": ["Pump"], "clips": ["PumpClip"],
                  "defaultState": "Pump"})");
  }

  // The race car on its rig at z 10; `tireSet` is the set it shows.
  static std::string RaceRig(int tireSet, const std::string& levels) {
    std::string sets;
    // All eight sets exist at once, and only the wheels of `tireSet` are active; a number outside
    // 0 to 7 would show no wheels. Within a set, w % 2 picks the side and w < 2 the front, so
    // wheel 2 is at x -0.6, z -0.8.
    for (int k = 0; k < 8; ++k) {
      sets += std::string(k ? ", " : "") + R"({"name": "Set)" + std::to_string(k) + R"(", "children": [)";
      for (int w = 0; w < 4; ++w)
        sets += std::string(w ? ", " : "") + R"({"name": "S)" + std::to_string(k) + "W" + std::to_string(w) +
                R"(", "active": )" + (k == tireSet ? "true" : "false") + R"(, "position": [)" +
                (w % 2 ? "0.6" : "-0.6") + ", 0.3, " + (w < 2 ? "0.8" : "-0.8") +
                R"(], "components": [{"type": "MeshRenderer", "mesh": "Cube"}]})";
      sets += "]}";
    }
    // A start fraction of 0.1 on the 100 unit track puts the car at z 10. tireLevel receives the
    // same number as the visible set, so the component and the wheels agree from the start.
    // Shadow, Exhaust and Splitter hold #2 to #4, which leaves the wash effects at #5 and #6, and
    // Dirt follows the four wraps as #4.
    return R"({"name": "Rig", "components": [{"type": "SplineFollower", "spline": "Track", "startFraction": 0.1}],
      "children": [{"name": "Car", "tag": "Car", "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [1.35, 1.158, 2.4], "center": [0, 1.079, 0]},
        {"type": "PlayerController", "playerSpeed": "RoadSpeed", "platformLimits": "Limits", "carLevelController": "Rig/Car"},
        {"type": "CarLevelController", "tireLevel": )" +
           std::to_string(tireSet) + (levels.empty() ? "" : ", " + levels) + R"(}],
       "children": [
        {"name": "Tires", "children": [)" +
           sets + R"(]},
        {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["Paint0", "Paint0"]},
          {"type": "PaintableSurface", "slots": [0, 1]}], "children": [{"name": "NitroMount"}, {"name": "SpoilerMount"}, {"name": "Wraps", "children": [
          {"name": "Wrap0", "active": false}, {"name": "Wrap1", "active": false}, {"name": "Wrap2", "active": false},
          {"name": "Wrap3", "active": false}, {"name": "Dirt", "active": false}]}]},
        {"name": "Shadow"}, {"name": "Exhaust"}, {"name": "Splitter"},
        {"name": "WashEffect", "active": false}, {"name": "AfterWash", "active": false}]}]})";
  }

  // gates: scene objects ahead of the car (which starts at z 10), comma separated.
  void MakeLevel(const std::string& gates, int tireSet = 0,
                 const std::string& levels = R"("carSpeedLevel": 2, "carDurationLevel": 2)") {
    // The controller's sound fields name the events written by the constructor, and its
    // audioSource names the Speaker object that is appended below.
    std::string objects = LevelObjects(true, "UI/GamePlayPanel", "RunnerGameController",
                                       R"(, "audioSource": "Speaker", "cleanGateSound": "CleanSound",
          "paintGateSound": "PaintSound", "poolGateSound": "PoolSound", "tireGateSound": "TireSound",
          "nitroGateSound": "NitroSound", "oilGateSound": "OilSound")");
    objects.pop_back();  // the closing ]
    // The track is a straight line along z from 0 to 100, so distance driven equals z, and gate
    // positions can be compared directly with the car's.
    objects += R"(, {"name": "Speaker", "components": [{"type": "SoundPlayer"}]},
      {"name": "Track", "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 50], [0, 0, 100]]}]}, )" +
               RaceRig(tireSet, levels) + (gates.empty() ? "" : ", " + gates) + "]";
    MakeGame(1, objects);
  }
  void Start(const std::string& gates, int tireSet = 0,
             const std::string& levels = R"("carSpeedLevel": 2, "carDurationLevel": 2)") {
    MakeLevel(gates, tireSet, levels);
    // The log and the audio record are emptied before the boot, not after it. Errors raised while
    // the level loads therefore still count, while those of an earlier case in the same test do
    // not.
    eng::Log::Clear();
    audioBackend.Clear();
    Boot("Level 1");
  }

  // The car is looked up by path on each call, so these helpers still work after another Start.
  // They dereference the result, so a level must have been booted first.
  eng::GameObject* Car() { return engine->Find("Rig/Car"); }
  PlayerController& Driver() { return *Car()->GetComponent<PlayerController>(); }
  CarLevelController& Levels() { return *Car()->GetComponent<CarLevelController>(); }
  // Index 4 is also valid and gives the dirt.
  eng::GameObject* Wrap(int i) { return Car()->Find("Body/Wraps/#" + std::to_string(i)); }
  // Which of wraps 0..3 show, e.g. "2" or "" or "0 3"; "dirt" appended when the dirt shows.
  std::string Looks() {
    // Wrap 0 together with the dirt reads "0 dirt"; an empty string means that neither a wrap nor
    // the dirt shows.
    std::string out;
    for (int i = 0; i < 5; ++i)
      if (Wrap(i)->ActiveSelf())
        out += std::string(out.empty() ? "" : " ") + (i == 4 ? "dirt" : std::to_string(i));
    return out;
  }
  std::string SignText(const std::string& gate, const std::string& signPath) {
    // The path given leads to the icon, and the added #0 steps down to its label.
    return engine->Find(gate + "/" + signPath + "/#0")->GetComponent<eng::Text>()->text;
  }
  std::string SignSprite(const std::string& gate, const std::string& signPath) {
    return engine->Find(gate + "/" + signPath)->GetComponent<eng::SpriteRenderer>()->sprite;
  }

  // Steps until a gate holds the car (the frame of entry counts as the first
  // 1/60 s after it); false when none did within two seconds.
  bool DriveIntoGate() {
    // Two seconds at 12 units per second bring the car from z 10 to about 34, so a gate has to
    // begin before that to be found.
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      if (Driver().IsHeldByGate()) {
        sinceEntry = 1;
        return true;
      }
    }
    return false;
  }
  // Steps on to `seconds` after the entry (frames of 1/60 s).
  void At(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product that falls just below a whole number
    // does not lose one. At(0.5) aims for frame 30 and, straight after the entry, steps 29.
    const int target = int(seconds * 60 + 0.5);
    // A time that has already passed does nothing, so calls have to come in rising order.
    if (target > sinceEntry) Frames(target - sinceEntry);
    sinceEntry = std::max(sinceEntry, target);
  }
  [[nodiscard]] std::vector<std::string> Clips() const {
    std::vector<std::string> out;
    // The list keeps the order and the repeats of the audio record, so it can show which gate
    // played first and whether one played twice.
    for (auto& e : audioBackend.Plays()) out.emplace_back(e.Clip());
    return out;
  }
  [[nodiscard]] bool Played(const std::string& clip) const {
    for (auto& c : Clips())
      if (c == clip) return true;
    return false;
  }
  [[nodiscard]] int ErrorLines() const {
    int n = 0;
    for (auto& l : eng::Log::Lines()) n += l.error ? 1 : 0;
    return n;
  }
  // Raises a clip event on the animator of `path` as its clip would.
  void ClipEvent(const std::string& path, const std::string& name) {
    // The event arrives at once, with no frame stepped and without the animator having to play, so
    // a test can send it early, late or twice.
    engine->Find(path)->GetComponent<eng::Animator>()->onEvent.Raise(name);
  }

  // Frames since the gate took the car, with the entry frame as 1. DriveIntoGate sets it and At
  // advances it. A test that calls Frames directly during a hold must add the same number here, or
  // the next At would step too far.
  int sinceEntry = 0;
};

}  // namespace game::test
