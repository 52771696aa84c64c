#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Asset.h"
#include "engine/data/Prototype.h"
#include "engine/data/TypeRegistry.h"

namespace eng {

// The content of one game: its build list, scene files, templates and shared
// assets, read from
//   <root>/<game>/build.json            {"scenes": ["Loader", "Level 1", ...]}
//   <root>/<game>/scenes/<Scene>.json   {"scene": "...", "objects": [...]}
//   <root>/{common,<game>}/templates/<Name>.json   one object
//   <root>/{common,<game>}/assets/*.json           {"assets": [{"type", "name", ...}]}
// Every error names the file, the object path, the component and the field;
// it stops that load, is logged once, and never throws out of here.
class Content : public SceneSource {
 public:
  explicit Content(const TypeRegistry& registry) : registry_(registry) {}
  ~Content() override;

  // Reads the build list, every template and every asset. False on error.
  bool Open(const std::string& root, const std::string& game);

  [[nodiscard]] const std::vector<std::string>& BuildList() const override { return buildList_; }
  bool BuildScene(Engine& engine, const std::string& name, std::vector<GameObject*>& roots) override;
  GameObject* BuildTemplate(Engine& engine, const std::string& name) override;
  [[nodiscard]] std::unique_ptr<Component> MakeComponent(const std::string& type) const override {
    return registry_.MakeComponent(type);
  }
  // Every asset makes ahead what the level may use (material instances).
  void KeepSpare() override;
  // A scene from an already parsed document; file is the label errors use.
  bool BuildSceneJson(Engine& engine, const nlohmann::json& doc, const std::string& file,
                      std::vector<GameObject*>& roots);
  // Adds assets from a parsed {"assets": [...]} document (tests, tools).
  bool AddAssetsJson(const nlohmann::json& doc, const std::string& file);
  // Registers a template from a parsed object (tests, tools).
  void AddTemplateJson(const std::string& name, nlohmann::json object, const std::string& file);

  [[nodiscard]] Asset* FindAsset(const std::string& name) const;
  template <class T>
  [[nodiscard]] T* GetAsset(const std::string& name) const {
    return dynamic_cast<T*>(FindAsset(name));
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Asset>>& Assets() const { return assets_; }
  [[nodiscard]] bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
  [[nodiscard]] const std::string& Game() const { return game_; }
  [[nodiscard]] std::string ScenePath(const std::string& scene) const;

  // Parses a JSON file; on failure sets error to "<file>: line L, column C: ..." .
  static bool ParseFile(const std::string& path, nlohmann::json& out, std::string& error);

 private:
  struct TemplateDef {
    nlohmann::json object;
    std::string file;
    // Compiled on the first scene load (or first use); none when that failed,
    // and the JSON path then reports why at each use.
    std::unique_ptr<Prototype> prototype;
    int nesting = 0;  // templates inside it, deepest chain
    bool compiled = false;
  };
  class Builder;
  bool OpenFiles(const std::string& root, const std::string& game);
  bool LoadAssetFiles(const std::string& dir);
  bool LoadTemplateFiles(const std::string& dir);
  // Compiles every template not yet tried, so no later instance reads JSON.
  void CompileTemplates(Engine& engine);
  void Compile(TemplateDef& def, const GameObject& built, int nesting);

  const TypeRegistry& registry_;
  std::string root_;
  std::string game_;
  std::vector<std::string> buildList_;
  std::map<std::string, TemplateDef> templates_;
  std::vector<std::unique_ptr<Asset>> assets_;
  std::map<std::string, Asset*> assetsByName_;
};

}  // namespace eng
