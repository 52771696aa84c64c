#pragma once
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "game/upgrades/SetVariables.h"
#include "game/upgrades/VariableManager.h"
#include "tests/game/upgrades/UpgradeFixture.h"

namespace game::test {

// The upgrade level with the shipped developer editor listing one asset of
// each kind (and a material, which the editor does not know).
struct EditorFixture : UpgradeFixture {
  EditorFixture() {
    Write("content/g/assets/editor.json", R"({"assets": [
      {"type": "IntListVariable", "name": "Ints", "Id": 5, "Value": [1, -2, 3]},
      {"type": "FloatListVariable", "name": "Floats", "Id": 6, "Value": [0.5, 1.25]},
      {"type": "BoolVariable", "name": "Flag", "Id": 7, "Value": true},
      {"type": "ClampVariable", "name": "Range", "Id": 8, "MaxValue": 3.5, "MinValue": -3.5},
      {"type": "FloatVariable", "name": "Speed", "Id": 9, "Value": 12},
      {"type": "IntVariable", "name": "Count", "Id": 10, "Value": 7},
      {"type": "StringVariable", "name": "Words", "Id": 11, "Value": "hi there"},
      {"type": "UpgradeVariable", "name": "Prices", "UpgradeName": "Turbo", "UpgradeMaxLevel": 4,
       "InitialPrice": 100, "InitialValue": 1, "valueIncreasePerLevel": 0.5, "upgradePrices": [10, 20, 30],
       "increasePerLevel": 50, "increaseOfIncrease": 25},
      {"type": "Material", "name": "Paint", "color": [1, 0, 0, 1]}]})");
    Write("content/g/templates/EditorVariables.json", R"({"name": "Variables", "components": [
      {"type": "VariablesData", "Variables": ["Ints", "Floats", "Flag", "Range", "Speed", "Count", "Words",
                                               "Prices", "Paint", "Power"]}]})");
  }
  static constexpr const char* kEditor = "UI/VariableEditor";
  static constexpr const char* kForm = "UI/VariableForm";
  static constexpr const char* kList = "UI/VariableEditor/SafeArea/Window/List";
  static constexpr const char* kRows = "UI/VariableForm/SafeArea/Window/Rows";

  // The level with the upgrade screen on the start screen (flags 1) or not.
  void BootEditor(int upgradePanelFlags = 1) {
    MakeUpgradeGame(1, 1, upgradePanelFlags);
    Boot("Level 1");
  }
  // As the developer button does; the list is built on the next frame.
  void OpenEditor() {
    engine->Find(kEditor)->SetActive(true);
    Frames(1);
  }
  VariableManager& Manager() { return *engine->Find(kEditor)->GetComponent<VariableManager>(); }
  SetVariables& Form() { return *engine->FindObjectOfType<SetVariables>(true); }
  template <class T>
  T& Asset(const std::string& name) {
    T* a = content->GetAsset<T>(name);
    EXPECT_NE(a, nullptr) << name;
    return *a;
  }
  // The form on an asset, as its list button opens it.
  void Edit(const std::string& name) {
    eng::Asset* a = content->FindAsset(name);
    ASSERT_NE(a, nullptr) << name;
    Form().Set(a);
    Form().gameObject()->SetActive(true);
  }
  eng::InputField& Field(size_t row) {
    return *Form().Rows().at(row)->GetChild(0)->GetComponent<eng::InputField>();
  }
  // Typed as on the keyboard: the row's content type filters it.
  void Type(size_t row, const std::string& text) { Field(row).SetTextFromUser(text); }
  [[nodiscard]] bool FormOpen() const { return engine->Find(kForm)->ActiveSelf(); }
  // Live children of a container, by name.
  std::vector<std::string> Children(const char* path) {
    std::vector<std::string> names;
    for (eng::GameObject* c : engine->Find(path)->Children())
      if (!c->DestroyPending()) names.push_back(c->Name());
    return names;
  }
  [[nodiscard]] static std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (auto& l : eng::Log::Lines())
      if (l.error) out.push_back(l.text);
    return out;
  }
};

}  // namespace game::test
