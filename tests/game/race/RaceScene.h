#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"

namespace game::test {

// A scene built in code on a bare engine (store in memory), with tweens and
// physics, stepped at a fixed 1/60 s.
struct RaceScene : ::testing::Test {
  eng::Engine engine;
  eng::TweenService tweens{engine};
  eng::PhysicsWorld physics{engine};

  RaceScene() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }

  eng::GameObject* Make(const std::string& name, glm::vec3 pos = glm::vec3(0),
                        eng::GameObject* parent = nullptr) {
    eng::GameObject* go = engine.CreateObject(name, parent);
    go->GetTransform().SetPosition(pos);
    return go;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  [[nodiscard]] static int Count(const std::string& line) {
    int n = 0;
    for (auto& l : eng::Log::Lines()) n += l.text == line ? 1 : 0;
    return n;
  }
  [[nodiscard]] static int Errors() {
    int n = 0;
    for (auto& l : eng::Log::Lines()) n += l.error ? 1 : 0;
    return n;
  }
};

}  // namespace game::test
