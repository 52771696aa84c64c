#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"

namespace game::test {

// What every whole-game fixture holds: a temp folder of its own test, the
// game's types, and the systems of a real run, which are made after the engine
// and must go before it (Teardown keeps that order).
struct SystemsRig : ::testing::Test {
  std::filesystem::path dir;
  eng::TypeRegistry registry;
  eng::NullAudioBackend audioBackend;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::AudioSystem> audio;
  std::unique_ptr<eng::UiSystem> ui;
  std::unique_ptr<eng::TweenService> tweens;
  std::unique_ptr<eng::PhysicsWorld> physics;
  std::unique_ptr<eng::Content> content;

  explicit SystemsRig(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(::testing::TempDir()) /
          (prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    game::RegisterGameTypes(registry);
  }
  ~SystemsRig() override {
    Teardown();
    std::filesystem::remove_all(dir);
  }
  void Teardown() {
    physics.reset();
    tweens.reset();
    ui.reset();
    audio.reset();
    engine.reset();
    content.reset();
  }
};

}  // namespace game::test
