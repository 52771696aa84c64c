#pragma once
#include <string>

#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "engine/scene/Component.h"
#include "game/upgrades/SetVariables.h"
#include "game/upgrades/UpgradePanel.h"
#include "game/upgrades/VariablesData.h"

namespace game {

// The developer editor's list screen, on the editor's root object: one button
// per listed asset (with an icon for its kind) that opens the form on it, and
// the restart, start and back buttons. The start screen's developer button
// activates this object; the list is built on its first frame.
class VariableManager : public eng::Component {
 public:
  ENG_TYPE(VariableManager)
  void VisitFields(eng::FieldVisitor& v) override;
  void VisitOperations(eng::OperationVisitor& v) override;
  void Awake() override;
  void Start() override;

  // The icon (sprite name) for an asset's exact kind; empty for other kinds.
  [[nodiscard]] std::string Icons(const eng::Asset* whatType) const;
  // Wipes the saved progress and plays level 1 as on a first install.
  void RestartGame();
  void StartGame();
  void Back();

  eng::Ref<VariablesData> variablesData;
  eng::Ref<UpgradePanel> upgradePanel;
  eng::TemplateRef buttonPrefab;
  eng::Ref<eng::GameObject> content;
  eng::Ref<SetVariables> setVaraible;
  std::string intListIcon, floatListIcon, boolIcon, clampIcon, floatIcon, integerIcon, stringIcon,
      upgradeIcon;

  // How far the list and the form move up when the upgrade buttons share the
  // start screen, so those stay in sight below them.
  static constexpr float kRaisedBy = 250;

 private:
  void AddButton(eng::Asset* asset);
};

}  // namespace game
