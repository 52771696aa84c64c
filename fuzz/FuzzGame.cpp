/*
 * Answers an engine's requests for scenes and templates from one Content object. Reload replaces
 * that object whole, so a reference taken from GetContent does not outlive the next Reload.
 */
#include "fuzz/FuzzGame.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/GameTypes.h"

namespace fuzz {

FuzzGame::FuzzGame() {
  eng::Log::SetEcho(false);
  game::RegisterGameTypes(registry_);
  Reload();
}

void FuzzGame::Reload() {
  // The old Content is destroyed here while registry_ stays: the types are registered once, before
  // the first Content is made.
  content_ = std::make_unique<eng::Content>(registry_);
  if (!content_->Open(CARRUNNER_CONTENT_DIR, "car-runner")) {
    std::fprintf(stderr, "fuzz: the shipped content does not open:\n");
    for (auto& l : eng::Log::Formatted()) std::fprintf(stderr, "  %s\n", l.c_str());
    std::abort();
  }
}

bool FuzzGame::BuildScene(eng::Engine& engine, const std::string& name,
                          std::vector<eng::GameObject*>& roots) {
  if (name == kScene) return content_->BuildSceneJson(engine, scene_, kFile, roots);
  return content_->BuildScene(engine, name, roots);
}

eng::GameObject* FuzzGame::BuildTemplate(eng::Engine& engine, const std::string& name) {
  return content_->BuildTemplate(engine, name);
}

}  // namespace fuzz
