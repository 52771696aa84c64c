#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/world/Animator.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/ParticleEffect.h"
#include "game/GameTypes.h"
#include "game/race/EnemyCarStarter.h"
#include "game/race/EnemyCarTriggerController.h"
#include "game/runner/CarLevelController.h"
#include "game/runner/PlayerController.h"

// The car templates as shipped: the makeover gates, the car swap, the steering
// and the rival looks find their parts by child position, so a designer who
// moves a child breaks them silently. These tests name the path that moved.

namespace {

using game::CarLevelController;
using ::testing::IsEmpty;

enum class Kind { Race, Rival };

struct CarTemplates : ::testing::Test {
  eng::TypeRegistry registry;
  eng::Content content{registry};
  eng::Engine engine;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    game::RegisterGameTypes(registry);
    ASSERT_TRUE(content.Open(std::string(CARRUNNER_SOURCE_DIR) + "/content", "car-runner"));
    for (auto& l : eng::Log::Lines()) EXPECT_FALSE(l.error) << l.text;
    engine.SetSceneSource(&content);
  }

  // Every shipped template whose name starts with prefix, in name order.
  static std::vector<std::string> Templates(const std::string& prefix) {
    std::vector<std::string> names;
    const auto dir = std::filesystem::path(CARRUNNER_SOURCE_DIR) / "content/car-runner/templates";
    for (auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string stem = e.path().stem().string();
      if (e.path().extension() == ".json" && stem.rfind(prefix, 0) == 0) names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct Problems {
  std::vector<std::string> list;
  std::string where;
  void Check(bool ok, const std::string& what) {
    if (!ok) list.push_back(where + ": " + what);
  }
};

bool HasMesh(const eng::GameObject* go) {
  if (go->GetComponent<eng::MeshRenderer>()) return true;
  return std::any_of(go->Children().begin(), go->Children().end(), HasMesh);
}

// child `i` of go, reporting its absence under `path`.
eng::GameObject* Child(Problems& p, eng::GameObject* go, size_t i, const std::string& path) {
  eng::GameObject* c = go ? go->GetChild(i) : nullptr;
  p.Check(c != nullptr, "no child " + path);
  return c;
}

void CheckCarModel(Problems& p, eng::GameObject* car, Kind kind) {
  // Tire sets: the sets stay on and their wheels switch, so only set 0's wheels show.
  eng::GameObject* tires = Child(p, car, 0, "0 (tire sets)");
  for (size_t k = 0; tires && k < 8; ++k) {
    const std::string at = "0/" + std::to_string(k);
    eng::GameObject* set = Child(p, tires, k, at + " (tire set)");
    if (!set) continue;
    p.Check(set->ActiveSelf(), at + " must be active (its wheels are switched, not the set)");
    p.Check(set->ChildCount() == 4, at + " must hold 4 wheels, holds " + std::to_string(set->ChildCount()));
    for (size_t w = 0; w < set->ChildCount(); ++w) {
      eng::GameObject* wheel = set->GetChild(w);
      const std::string wat = at + "/" + std::to_string(w);
      p.Check(HasMesh(wheel), wat + " has no mesh");
      p.Check(wheel->ActiveSelf() == (k == 0), wat + (k == 0 ? " must show" : " must be hidden"));
    }
  }
  // Body: the swap paints slot 0 or 1, the rival looks too.
  eng::GameObject* body = Child(p, car, 1, "1 (body)");
  if (!body) return;
  auto* mesh = body->GetComponent<eng::MeshRenderer>();
  p.Check(mesh != nullptr, "1 (body) has no MeshRenderer");
  if (mesh) {
    p.Check(mesh->materials.size() == 2,
            "1 (body) needs 2 material slots, has " + std::to_string(mesh->materials.size()));
    p.Check(mesh->GetMaterial(0) && mesh->GetMaterial(1), "1 (body) has an empty material slot");
  }
  eng::GameObject* nitro = Child(p, body, 0, "1/0 (nitro mount)");
  eng::GameObject* spoilers = Child(p, body, 1, "1/1 (spoiler mount)");
  eng::GameObject* wraps = Child(p, body, 2, "1/2 (wraps)");
  for (size_t i = 0; wraps && i < 5; ++i) {
    const std::string at = "1/2/" + std::to_string(i) + (i == 4 ? " (dirt)" : " (wrap)");
    if (eng::GameObject* w = Child(p, wraps, i, at)) {
      p.Check(!w->ActiveSelf(), at + " must start hidden");
      p.Check(HasMesh(w), at + " shows nothing");
    }
  }
  if (kind == Kind::Rival) {
    if (eng::GameObject* n = Child(p, nitro, 0, "1/0/0 (nitro model)")) {
      p.Check(!n->ActiveSelf(), "1/0/0 (nitro model) must start hidden");
      p.Check(HasMesh(n), "1/0/0 (nitro model) shows nothing");
    }
    for (size_t i = 0; spoilers && i < 5; ++i) {
      const std::string at = "1/1/" + std::to_string(i) + " (spoiler model)";
      if (eng::GameObject* s = Child(p, spoilers, i, at)) {
        p.Check(!s->ActiveSelf(), at + " must start hidden");
        p.Check(HasMesh(s), at + " shows nothing");
      }
    }
  } else {
    // The gates fit their own parts onto the mounts.
    p.Check(nitro && nitro->ChildCount() == 0, "1/0 (nitro mount) must be empty on a race car");
    p.Check(spoilers && spoilers->ChildCount() == 0, "1/1 (spoiler mount) must be empty on a race car");
  }
}

// A hidden effect child carrying a particle effect.
void CheckEffect(Problems& p, eng::GameObject* car, size_t i, const std::string& what, bool burst) {
  const std::string at = std::to_string(i) + " (" + what + ")";
  eng::GameObject* fx = Child(p, car, i, at);
  if (!fx) return;
  p.Check(!fx->ActiveSelf(), at + " must start hidden");
  auto* effect = fx->GetComponent<eng::ParticleEffect>();
  p.Check(effect != nullptr, at + " has no ParticleEffect");
  // Activation is all the code does, so the effect must start itself.
  if (effect) p.Check(effect->playOnAwake && effect->loop != burst, at + " does not play when shown");
}

void CheckRaceCar(Problems& p, eng::GameObject* car) {
  p.Check(car->Tag() == "Car", "tag must be \"Car\", is \"" + car->Tag() + "\"");
  const glm::vec3 scale = car->GetTransform().LocalScale();
  p.Check(scale.x > 0 && scale.x <= 1 && scale.y == scale.x && scale.z == scale.x,
          "root scale must be uniform and at most 1 (the swap grows it to 1)");
  auto* pc = car->GetComponent<game::PlayerController>();
  auto* clc = car->GetComponent<CarLevelController>();
  p.Check(pc != nullptr, "no PlayerController");
  p.Check(clc != nullptr, "no CarLevelController");
  if (pc) {
    p.Check(clc && pc->carLevelController.get() == clc, "PlayerController.carLevelController is not its own");
    p.Check(pc->playerSpeed && pc->platformLimits, "PlayerController needs playerSpeed and platformLimits");
  }
  p.Check(car->GetComponent<eng::Animator>() != nullptr, "no Animator (the obstacle clears \"Run\")");
  auto* box = car->GetComponent<eng::BoxCollider>();
  p.Check(box && box->isTrigger && box->enabled(), "needs an enabled trigger BoxCollider");
  // The race start switches the engine sound on; it must be off and ready before.
  auto* sound = car->GetComponent<eng::SoundPlayer>();
  p.Check(sound && !sound->enabled() && sound->clip, "needs its own disabled SoundPlayer with a clip");
  CheckCarModel(p, car, Kind::Race);
  CheckEffect(p, car, 5, "washing effect", false);
  CheckEffect(p, car, 6, "after-wash effect", false);
}

void CheckRivalCar(Problems& p, eng::GameObject* car) {
  // Tagged "Car" or "Player" it would be taken for the player's car.
  p.Check(car->Tag() == "EnemyCar", "tag must be \"EnemyCar\", is \"" + car->Tag() + "\"");
  auto* clc = car->GetComponent<CarLevelController>();
  p.Check(clc != nullptr, "no CarLevelController");
  if (clc) {
    p.Check(clc->enemyCarMats.size() >= 4, "enemyCarMats needs 4 or more paints");
    for (auto& m : clc->enemyCarMats) p.Check(bool(m), "enemyCarMats has an empty entry");
  }
  p.Check(car->GetComponent<game::EnemyCarStarter>() != nullptr, "no EnemyCarStarter");
  p.Check(car->GetComponent<game::EnemyCarTriggerController>() != nullptr, "no EnemyCarTriggerController");
  p.Check(car->GetComponent<game::PlayerController>() == nullptr, "a rival must not steer like the player");
  auto* box = car->GetComponent<eng::BoxCollider>();
  p.Check(box && box->isTrigger && box->enabled(), "needs an enabled trigger BoxCollider");
  CheckCarModel(p, car, Kind::Rival);
  CheckEffect(p, car, 3, "crash effect", true);
}

TEST_F(CarTemplates, CarTemplatesKeepTheLayoutTheCodeWalks) {
  struct Set {
    std::string prefix;
    Kind kind;
  };
  for (const Set& s : {Set{"RaceCar", Kind::Race}, Set{"RivalCar", Kind::Rival}}) {
    const std::vector<std::string> names = Templates(s.prefix);
    // Car-choice gates hand out up to index 7; each rival slot holds models 0..7.
    for (int i = 0; i < 8; ++i) EXPECT_THAT(names, ::testing::Contains(s.prefix + std::to_string(i)));
    for (const std::string& name : names) {
      eng::GameObject* car = content.BuildTemplate(engine, name);
      ASSERT_NE(car, nullptr) << name << ": " << eng::Log::Lines().back().text;
      Problems p{{}, name};
      if (s.kind == Kind::Race)
        CheckRaceCar(p, car);
      else
        CheckRivalCar(p, car);
      EXPECT_THAT(p.list, IsEmpty());
      engine.DiscardBuilt(car);
    }
  }
}

TEST_F(CarTemplates, RaceCarsGetBetterDownTheList) {
  float lastSpeed = -1, lastDuration = -1;
  for (const std::string& name : Templates("RaceCar")) {
    eng::GameObject* car = content.BuildTemplate(engine, name);
    ASSERT_NE(car, nullptr) << name;
    auto* clc = car->GetComponent<CarLevelController>();
    ASSERT_NE(clc, nullptr) << name;
    // Both rise, so a higher tier is never the worse pick at a car-choice gate.
    EXPECT_GT(clc->carSpeedLevel, lastSpeed) << name;
    EXPECT_GT(clc->carDurationLevel, lastDuration) << name;
    lastSpeed = clc->carSpeedLevel;
    lastDuration = clc->carDurationLevel;
    engine.DiscardBuilt(car);
  }
}

// The looks drawn from a rank must land on real parts of every model: one
// spoiler, one wrap, one tire set, the paint in the slot its position names.
TEST_F(CarTemplates, RivalLooksShowExactlyOneOfEachPart) {
  const std::vector<std::string> names = Templates("RivalCar");
  for (size_t slot = 0; slot < names.size(); ++slot) {
    // Sibling 0 paints slot 0, any other slot 1: build each model at its index in a row.
    eng::GameObject* row = engine.CreateObject("Row");
    for (size_t i = 0; i < slot; ++i) engine.CreateObject("Filler", row);
    for (int rank : {1, 57, 499}) {
      SCOPED_TRACE(names[slot] + " rank " + std::to_string(rank));
      eng::GameObject* car = engine.Instantiate(names[slot], glm::vec3(0), glm::quat(1, 0, 0, 0), row);
      ASSERT_NE(car, nullptr);
      ASSERT_EQ(car->SiblingIndex(), slot);
      auto* clc = car->GetComponent<CarLevelController>();
      ASSERT_NE(clc, nullptr);
      clc->SetRankEnemyCar(rank);
      eng::GameObject* body = car->GetChild(1);
      auto shown = [](eng::GameObject* parent, size_t count) {
        std::vector<size_t> on;
        for (size_t i = 0; i < count; ++i)
          if (parent->GetChild(i)->ActiveSelf()) on.push_back(i);
        return on;
      };
      EXPECT_THAT(shown(body->GetChild(1), 5), ::testing::ElementsAre(size_t(clc->spoilerLevel - 1)));
      EXPECT_THAT(shown(body->GetChild(2), 5), ::testing::ElementsAre(size_t(clc->textureLevel - 1)));
      EXPECT_FALSE(body->Find("#0/#0")->ActiveSelf()) << "nitro is never drawn";
      for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(shown(car->GetChild(0)->GetChild(k), 4).size(), k == size_t(clc->tireLevel) ? 4u : 0u)
            << "tire set " << k;
      const glm::vec4 paint = body->GetComponent<eng::MeshRenderer>()->GetMaterial(slot == 0 ? 0 : 1)->color;
      EXPECT_TRUE(std::any_of(clc->enemyCarMats.begin(), clc->enemyCarMats.end(),
                              [&](auto& m) { return m->color == paint; }));
      engine.Destroy(car);
      engine.Step(1.0f / 60);
    }
    engine.Destroy(row);
    engine.Step(1.0f / 60);
  }
}

}  // namespace
