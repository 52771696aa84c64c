// Bytes as a content file: parsed as the game reads files, then built as a
// scene, as a template and as an asset file against the shipped content.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/MemoryFile.h"

namespace {

// What an empty template slot holds between inputs, so no input sees the last one's.
const nlohmann::json kPlaceholder = {{"name", "Fuzz"}};

void BuildAsScene(fuzz::FuzzGame& game, const nlohmann::json& doc) {
  eng::Engine engine;
  std::vector<eng::GameObject*> roots;
  game.GetContent().BuildSceneJson(engine, doc, fuzz::FuzzGame::kFile, roots);
  for (auto* r : roots) engine.DiscardBuilt(r);  // built, never went live
}

void BuildAsTemplate(fuzz::FuzzGame& game, const nlohmann::json& doc) {
  if (!doc.is_object()) return;  // a template file holds one object
  eng::Content& content = game.GetContent();
  content.AddTemplateJson(fuzz::FuzzGame::kScene, doc, fuzz::FuzzGame::kFile);
  {
    eng::Engine engine;
    if (eng::GameObject* root = content.BuildTemplate(engine, fuzz::FuzzGame::kScene))
      engine.DiscardBuilt(root);
  }
  content.AddTemplateJson(fuzz::FuzzGame::kScene, kPlaceholder, fuzz::FuzzGame::kFile);
}

void AddAsAssets(fuzz::FuzzGame& game, const nlohmann::json& doc) {
  // A content of its own: asset names stay taken once added.
  eng::Content content(game.Registry());
  content.AddAssetsJson(doc, fuzz::FuzzGame::kFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Opened once per process (libFuzzer calls in per input): building only reads
  // the shipped content, and the one template slot written is reset each time.
  static fuzz::FuzzGame game;
  static fuzz::MemoryFile file;
  eng::Log::Clear();
  nlohmann::json doc;
  std::string error;
  if (!eng::Content::ParseFile(file.Write(data, size), doc, error)) return 0;
  BuildAsScene(game, doc);
  BuildAsTemplate(game, doc);
  AddAsAssets(game, doc);
  return 0;
}
