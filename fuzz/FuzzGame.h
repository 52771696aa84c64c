#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Content.h"
#include "engine/data/TypeRegistry.h"

namespace fuzz {

// The shipped game with one more scene, "Fuzz", built from a document the
// target hands over; every other scene and template is the shipped one. The
// build list stays as shipped, so level order and counts play out as in the game.
class FuzzGame : public eng::SceneSource {
 public:
  static constexpr const char* kScene = "Fuzz";
  static constexpr const char* kFile = "Fuzz.json";

  // Registers the game's types and opens the shipped content; aborts when it
  // cannot (the harness is broken, not the input).
  FuzzGame();

  // Content as shipped again: play changes asset values, and each input must
  // start from the same state to be reproducible.
  void Reload();
  void SetScene(nlohmann::json doc) { scene_ = std::move(doc); }

  [[nodiscard]] eng::Content& GetContent() { return *content_; }
  [[nodiscard]] const eng::TypeRegistry& Registry() const { return registry_; }

  [[nodiscard]] const std::vector<std::string>& BuildList() const override { return content_->BuildList(); }
  bool BuildScene(eng::Engine& engine, const std::string& name,
                  std::vector<eng::GameObject*>& roots) override;
  eng::GameObject* BuildTemplate(eng::Engine& engine, const std::string& name) override;

 private:
  eng::TypeRegistry registry_;
  std::unique_ptr<eng::Content> content_;
  nlohmann::json scene_;
};

}  // namespace fuzz
