#include "game/runner/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/core/QaCommands.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"
#include "game/pistons/PistonMovementManager.h"
#include "game/runner/GateController.h"
#include "game/runner/ObstacleController.h"
#include "game/screens/PanelManager.h"

namespace game {

namespace {

// Includes the outer car-choice tiers, so the bot drives through one look only.
constexpr float kLanes[] = {-3.0f, -2.3f, -1.5f, 0.0f, 1.5f, 2.3f, 3.0f};
constexpr float kLookAhead = 30;  // world units in front of the car
constexpr float kMaxStep = 20;    // pixels a finger moves per frame

// The tag index lists inactive and destroy-pending objects too.
bool Live(const eng::GameObject* go) { return !go->DestroyPending() && go->ActiveInHierarchy(); }

bool ColliderOn(eng::GameObject* go) {
  auto* c = go->GetComponent<eng::Collider>();
  return c && c->enabled();
}

}  // namespace

void AutoPilot::Release(eng::Engine& engine) {
  if (!held_) return;
  engine.GetInput().QueuePointerUp(pointer_);
  held_ = false;
}

void AutoPilot::Tick(eng::Engine& engine) {
  if (engine.ActiveSceneName() != scene_) {
    scene_ = engine.ActiveSceneName();
    pressedStart_ = sentNext_ = false;
  }
  // The panel's type name, a literal: no copy made per frame.
  const Panel* panel = PanelManager::CurrentPanel();
  const std::string_view screen = panel ? panel->TypeName() : "";
  if (screen != screen_) {
    screen_ = screen;
    screenFrames_ = 0;
  }
  ++screenFrames_;
  if (screen == "StartPanel") {
    // Let the screen settle, lift any finger left from the last level, then press once.
    if (screenFrames_ < 10) return;
    if (held_) {
      Release(engine);
      return;
    }
    if (!pressedStart_) {
      pointer_ = {360, 500};
      engine.GetInput().QueuePointerDown(pointer_);
      held_ = pressedStart_ = true;
    }
  } else if (screen == "GamePlayPanel") {
    // The idle joystick takes only presses that begin on it: lift the start finger first.
    if (engine.FindObjectOfType<IdlePlayerController>()) {
      if (held_) {
        Release(engine);
        return;
      }
      idle_.Tick(engine);
      return;
    }
    Steer(engine);
  } else if (screen == "LevelCompletedPanel") {
    Release(engine);
    idle_.Release(engine);
    if (screenFrames_ > 30 && !sentNext_) {
      std::string error;
      RunQaCommand(nlohmann::json{{"command", "next-level"}}, error);
      sentNext_ = true;
    }
  } else if (screen == "GameOverPanel") {
    Release(engine);
    if (screenFrames_ == 30) {
      std::string error;
      RunQaCommand(nlohmann::json{{"command", "restart"}}, error);
    }
  }
}

float AutoPilot::ChooseLane(eng::Engine& engine, glm::vec3 car) const {
  constexpr size_t kCount = std::size(kLanes);
  float gates[kCount] = {};
  float blocked[kCount] = {};  // penalty: near obstacles weigh far more
  for (eng::GameObject* g : engine.TaggedObjects("Gate")) {
    if (!Live(g) || !ColliderOn(g)) continue;
    auto* gate = g->GetComponent<GateController>();
    const glm::vec3 p = g->GetTransform().Position();
    if (!gate || gate->IsDeactivated() || p.z < car.z || p.z > car.z + kLookAhead) continue;
    for (size_t i = 0; i < kCount; ++i)
      if (std::abs(p.x - kLanes[i]) < 1.4f)
        gates[i] += gate->GetBuffAmount() >= 0 ? 10 + gate->GetBuffAmount() : -50;
  }
  for (eng::GameObject* m : engine.TaggedObjects("Collectable")) {
    const glm::vec3 p = m->GetTransform().Position();
    if (!Live(m) || !ColliderOn(m) || p.z < car.z || p.z > car.z + kLookAhead) continue;
    for (size_t i = 0; i < kCount; ++i)
      if (std::abs(p.x - kLanes[i]) < 0.9f) gates[i] += 3;
  }
  // Pistons in the car's line fill up with shots before the car sends them off.
  for (eng::GameObject* piston : engine.TaggedObjects("PistonCollect")) {
    auto* trip = piston->GetComponent<PistonMovementManager>();
    const glm::vec3 p = piston->GetTransform().Position();
    if (!Live(piston) || (trip && trip->IsMoving()) || p.z < car.z || p.z > car.z + 2 * kLookAhead) continue;
    for (size_t i = 0; i < kCount; ++i)
      if (std::abs(p.x - kLanes[i]) < 0.9f) gates[i] += 8;
  }
  // At the car-choice gate, the best unlocked tier.
  for (eng::GameObject* look : engine.TaggedObjects("ActiveGate")) {
    const glm::vec3 p = look->GetTransform().Position();
    if (!Live(look) || !ColliderOn(look) || p.z < car.z || p.z > car.z + kLookAhead) continue;
    const float tier = look->Parent() ? float(look->Parent()->SiblingIndex()) : 0;
    for (size_t i = 0; i < kCount; ++i)
      if (std::abs(p.x - kLanes[i]) < 0.5f) gates[i] += 20 + 10 * tier;  // squarely through it
  }
  auto avoid = [&](const char* tag, bool skipLevelEnd) {
    for (eng::GameObject* o : engine.TaggedObjects(tag)) {
      if (!Live(o) || !ColliderOn(o)) continue;
      auto* obstacle = o->GetComponent<ObstacleController>();
      if (skipLevelEnd && obstacle && obstacle->IsEndGameObstacle())
        continue;  // the row ends the level: drive in
      const glm::vec3 p = o->GetTransform().Position();
      if (p.z < car.z - 2 || p.z > car.z + kLookAhead) continue;
      const float penalty = p.z - car.z < 12 ? 1000 : 100;
      for (size_t i = 0; i < kCount; ++i)
        if (std::abs(p.x - kLanes[i]) < 1.6f) blocked[i] = std::max(blocked[i], penalty);
    }
  };
  avoid("Obstacle", true);
  avoid("EnemyCar", false);  // a crash costs endurance
  float best = targetX_;
  float bestScore = -1e9f;
  for (size_t i = 0; i < kCount; ++i) {
    const float lane = kLanes[i];
    // Small pull to the centre and to the current choice, so the bot does not dither.
    float score = gates[i] - std::abs(lane) * 0.1f - std::abs(lane - targetX_) * 0.2f;
    score -= blocked[i];
    // Getting there must not cut through an obstacle.
    for (size_t j = 0; j < kCount; ++j) {
      const bool between = (kLanes[j] > std::min(lane, car.x) && kLanes[j] < std::max(lane, car.x));
      if (between) score -= blocked[j] * 0.6f;
    }
    if (score > bestScore) {
      bestScore = score;
      best = lane;
    }
  }
  return best;
}

void AutoPilot::Steer(eng::Engine& engine) {
  eng::GameObject* car = engine.FindWithTag("Player");
  if (!car || !car->ActiveInHierarchy()) car = engine.FindWithTag("Car");
  if (!car) return;
  if (!held_) {
    pointer_ = {360, 500};
    engine.GetInput().QueuePointerDown(pointer_);
    held_ = true;
    return;
  }
  const float x = car->GetTransform().LocalPosition().x;
  // Lanes are the car's sideways offset on the track; distances are along the world z.
  targetX_ = ChooseLane(engine, {x, 0, car->GetTransform().Position().z});
  // Steering moves the car by pixels / 100.
  const float wanted = std::clamp((targetX_ - x) * 100, -kMaxStep, kMaxStep);
  if (std::abs(wanted) < 1) return;
  const float next = pointer_.x + wanted;
  if (next < 5 || next > 715) {
    // Out of screen: lift the finger and put it down again in the middle.
    Release(engine);
    return;
  }
  pointer_.x = next;
  engine.GetInput().QueuePointerMove(pointer_);
}

}  // namespace game
