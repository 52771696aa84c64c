/*
 * Stands between the engine and the real content, passing each request straight on and adding one
 * to a public counter per scene build. Comparing loads before and after a frame tells whether that
 * frame built a scene.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Content.h"

namespace bench {

// The shipped content, counting scene builds so the frames that load are known.
class CountingSource : public eng::SceneSource {
 public:
  explicit CountingSource(eng::Content& content) : content_(content) {}
  [[nodiscard]] const std::vector<std::string>& BuildList() const override { return content_.BuildList(); }
  bool BuildScene(eng::Engine& engine, const std::string& name,
                  std::vector<eng::GameObject*>& roots) override {
    // Counted before the build, so a failed attempt counts too; templates do not.
    ++loads;
    return content_.BuildScene(engine, name, roots);
  }
  eng::GameObject* BuildTemplate(eng::Engine& engine, const std::string& name) override {
    return content_.BuildTemplate(engine, name);
  }
  [[nodiscard]] std::unique_ptr<eng::Component> MakeComponent(const std::string& type) const override {
    return content_.MakeComponent(type);
  }
  void KeepSpare() override { content_.KeepSpare(); }
  size_t loads = 0;

 private:
  // Held by reference, so the content must outlive this object.
  eng::Content& content_;
};

}  // namespace bench
