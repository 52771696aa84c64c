#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/world/SplineFollower.h"
#include "game/runner/PlayerController.h"
#include "tests/game/GameFixture.h"

namespace game::test {

// A level with a straight 100-unit track along z and a follower carrying a car
// (tag "Player" or "Car") at a chosen fraction, so fraction 0.5 sits at z 50.
// The car's child 0 serves both layouts: its child 0 is a tire set with four
// wheels and its child 3 a gun holder of ten guns; child 1 is the body.
struct RunnerFixture : GameFixture {
  RunnerFixture() {
    Write("content/common/assets/runner.json", R"({"assets": [
      {"type": "FloatVariable", "name": "CarSpeed", "Value": 10},
      {"type": "ClampVariable", "name": "Limits", "MaxValue": 1, "MinValue": -1},
      {"type": "Material", "name": "PosMat"}, {"type": "Material", "name": "NegMat"},
      {"type": "Material", "name": "PosGrad"}, {"type": "Material", "name": "NegGrad"}]})");
    Write("content/common/templates/Burst.json", R"({"name": "Burst"})");
  }

  static std::string Car(const std::string& tag, float fraction) {
    std::string guns;
    for (int i = 0; i < 10; ++i)
      guns += std::string(i ? "," : "") + R"({"name": "Gun)" + std::to_string(i) + R"(", "active": )" +
              (i == 0 ? "true" : "false") + "}";
    return R"({"name": "Rig", "components": [{"type": "SplineFollower", "spline": "Track", "startFraction": )" +
           std::to_string(fraction) + R"(}],
      "children": [
        {"name": "Car", "tag": ")" +
           tag + R"(", "components": [
           {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1], "center": [0, 0.5, 0]},
           {"type": "PlayerController", "playerSpeed": "CarSpeed", "platformLimits": "Limits",
            "carLevelController": "Rig/Car"},
           {"type": "CarLevelController", "carDurationLevel": 10}],
         "children": [
           {"name": "Model", "children": [
             {"name": "Set0", "children": [{"name": "W0"}, {"name": "W1"}, {"name": "W2"}, {"name": "W3"}]},
             {"name": "B"}, {"name": "C"}, {"name": "Guns", "children": [)" +
           guns + R"(]}]},
           {"name": "Body"}]},
        {"name": "Look"}, {"name": "Fire"}]})";
  }

  // The race start line across the track at z.
  static std::string RaceStartLine(float z) {
    return R"({"name": "Start", "tag": "RaceStart", "position": [0, 0, )" + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})";
  }
  // A runner whose car sits on the race start line and has started the race.
  void StartRace(float fraction) {
    MakeRunner("Car", fraction, RaceStartLine(fraction * 100));
    Boot("Level 1");
    Frames(1);
    ASSERT_TRUE(Pc().IsRaceStarted());
  }

  // extra: more scene objects, each a JSON object, comma separated.
  void MakeRunner(const std::string& tag, float fraction, const std::string& extra = "",
                  const std::string& starting = "UI/GamePlayPanel") {
    std::string objects = LevelObjects(true, starting);
    objects.pop_back();  // the closing ]
    objects +=
        R"(, {"name": "Track", "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 100]]}]}, )" +
        Car(tag, fraction) + (extra.empty() ? "" : ", " + extra) + "]";
    MakeGame(1, objects);
  }

  PlayerController& Pc() { return *engine->Find("Rig/Car")->GetComponent<PlayerController>(); }
  eng::SplineFollower& Follower() { return *engine->Find("Rig")->GetComponent<eng::SplineFollower>(); }
  eng::Transform& CarT() { return engine->Find("Rig/Car")->GetTransform(); }
  CarLevelController& Stats() { return *engine->Find("Rig/Car")->GetComponent<CarLevelController>(); }
  // Yaw in (-180, 180].
  static float Signed(float deg) { return deg > 180 ? deg - 360 : deg; }
  // Loads the level again, as the next level start with the same save.
  void Reload() {
    engine->LoadScene("Level 1");
    Frames(1);
  }
};

}  // namespace game::test
