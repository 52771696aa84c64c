#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/Haptics.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/Throwable.h"
#include "game/shooter/ThrowablePoolManager.h"
#include "tests/game/GameFixture.h"

namespace game::test {

// A level with a gun at the origin facing +z: "Gun" carries the Shooter and
// its pool manager, "Gun/Mount/Muzzle" is the muzzle 0.5 up and 0.5 ahead.
// The runner controller plays its shooting sounds on "Speaker". Projectiles
// are "Shot" templates with a trigger sphere of radius 0.5.
struct ShooterFixture : GameFixture {
  ShooterFixture() {
    settings.push_back({"device.mobile", "true"});  // so soft vibrations are recorded
    Write("content/common/assets/shooter.json", R"({"assets": [
      {"type": "SoundRecipe", "name": "Skarn", "length": 0.1},
      {"type": "SoundRecipe", "name": "Ping", "length": 0.1},
      {"type": "SimpleAudioEvent", "name": "SkarnSound", "clips": ["Skarn"]},
      {"type": "SimpleAudioEvent", "name": "ShootGateSound", "clips": ["Ping"]}]})");
    Write("content/common/templates/Shot.json", R"({"name": "Shot", "components": [
      {"type": "Throwable"}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.5}]})");
  }

  // A gun object named name; shooter and manager fields override the defaults.
  static std::string Gun(const std::string& name, const nlohmann::json& shooter = nlohmann::json::object(),
                         const nlohmann::json& manager = {{"ThrowablePrefab", "Shot"}}) {
    nlohmann::json s = {{"type", "Shooter"}, {"fireRate", 10},       {"range", 25},
                        {"power", 2},        {"throwableSpeed", 40}, {"maxFireRate", 20},
                        {"maxRange", 60},    {"maxPower", 100},      {"fromObj", name + "/Mount/Muzzle"}};
    s.update(shooter);
    nlohmann::json m = {{"type", "ThrowablePoolManager"}};
    m.update(manager);
    using J = nlohmann::json;
    const J muzzle = {{"name", "Muzzle"}, {"position", J::array({0, 0, 0.5})}};
    const J mount = {
        {"name", "Mount"}, {"position", J::array({0, 0.5, 0})}, {"children", J::array({muzzle})}};
    const J gun = {{"name", name}, {"components", J::array({s, m})}, {"children", J::array({mount})}};
    return gun.dump();
  }

  // extra: more scene objects, each a JSON object, comma separated.
  void MakeLevel(const nlohmann::json& shooter = nlohmann::json::object(), const std::string& extra = "",
                 const nlohmann::json& manager = {{"ThrowablePrefab", "Shot"}}) {
    std::string objects = LevelObjects(
        true, "UI/GamePlayPanel", "RunnerGameController",
        R"(, "audioSource": "Speaker", "shootGateSound": "ShootGateSound", "skarnSound": "SkarnSound")");
    objects.pop_back();  // the closing ]
    objects += R"(, {"name": "Speaker", "components": [{"type": "SoundPlayer"}]}, )" +
               Gun("Gun", shooter, manager) + (extra.empty() ? "" : ", " + extra) + "]";
    MakeGame(1, objects);
  }

  Shooter& Gun() { return *engine->Find("Gun")->GetComponent<Shooter>(); }
  ThrowablePoolManager& Manager() { return *engine->Find("Gun")->GetComponent<ThrowablePoolManager>(); }
  // Every projectile the gun's pool made, in creation order.
  std::vector<Throwable*> Shots() {
    std::vector<Throwable*> out;
    for (eng::GameObject* c : engine->Find("Gun")->Children())
      if (auto* t = c->GetComponent<Throwable>()) out.push_back(t);
    return out;
  }
  // One shot on the next frame, then the gun stops.
  void FireOnce() {
    Gun().canShoot = true;
    Gun().shootTimer = 1000;
    Frames(1);
    Gun().SetEnabled(false);
  }
  // Loads the level again on the same save (keys written after the first run's seeding count).
  void Reload() {
    engine->LoadScene("Level 1");
    Frames(1);
  }
  [[nodiscard]] std::vector<std::string> Clips() const {
    std::vector<std::string> out;
    for (auto& e : audioBackend.Plays()) out.emplace_back(e.Clip());
    return out;
  }
};

}  // namespace game::test
