// Bytes as a scene file, loaded into a headless game with the systems of a
// real run and played for 20 fixed frames.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/UiSystem.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // libFuzzer calls in once per input: the registry and the file live for the process.
  static fuzz::FuzzGame game;
  static fuzz::MemoryFile file;
  eng::Log::Clear();
  nlohmann::json doc;
  std::string error;
  if (!eng::Content::ParseFile(file.Write(data, size), doc, error)) return 0;
  // Only what has a scene's shape is played: the builder refuses anything else
  // before its first object (fuzz_content covers that), and reopening the
  // content for it took most of a run's time on the seeds that are no scenes.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return 0;
  game.Reload();
  game.SetScene(std::move(doc));

  // As app/main.cpp sets up a headless run: in-memory store and analytics.
  eng::Engine engine;
  engine.GetRandom().Reseed(1);
  engine.GetAnalytics().Configure("", "", true);
  eng::NullAudioBackend audioBackend;
  eng::AudioSystem audio(engine, audioBackend);
  eng::UiSystem ui(engine);
  eng::PhysicsWorld physics(engine);
  eng::TweenService tweens(engine);
  engine.SetSceneSource(&game);
  engine.LoadScene(fuzz::FuzzGame::kScene);
  for (int i = 0; i < 20; ++i) engine.Step(1.0f / 60);
  engine.Shutdown();  // while the systems are still there, as at quit
  return 0;
}
