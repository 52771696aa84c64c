/*
 * Builds and runs the developer editor's list. Awake places the list and the form, Start makes one
 * button per asset from the template, and each button's ButtonData receives its asset and the
 * shared form. The operations then restart the game, start it or close the editor. A missing
 * reference is logged and ends only the work that needs it.
 */
#include "game/upgrades/VariableManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/BoolVariable.h"
#include "game/core/ClampVariable.h"
#include "game/core/Data.h"
#include "game/core/EventController.h"
#include "game/core/FloatListVariable.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameController.h"
#include "game/core/IntListVariable.h"
#include "game/core/IntVariable.h"
#include "game/core/StringVariable.h"
#include "game/core/UpgradeVariable.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"
#include "game/upgrades/ButtonData.h"

namespace game {

namespace {

// Sets the position outright instead of adding to it: x becomes 0 and y becomes 250, whatever the
// content had, so a second call changes nothing.
void RaiseRect(eng::GameObject* go) {
  if (auto* rect = go->GetComponent<eng::RectTransform>()) {
    rect->SetAnchoredPosition({0, VariableManager::kRaisedBy});
    return;
  }
  eng::Log::Error("Editor " + go->Path() +
                  " has no RectTransform; it is not moved above the upgrade buttons.");
}

}  // namespace

void VariableManager::VisitFields(eng::FieldVisitor& v) {
  v.Field("variablesData", variablesData);
  v.Field("upgradePanel", upgradePanel);
  v.Field("buttonPrefab", buttonPrefab);
  v.Field("content", content);
  v.Field("setVaraible", setVaraible);
  v.Field("intListIcon", intListIcon);
  v.Field("floatListIcon", floatListIcon);
  v.Field("boolIcon", boolIcon);
  v.Field("clampIcon", clampIcon);
  v.Field("floatIcon", floatIcon);
  v.Field("integerIcon", integerIcon);
  v.Field("stringIcon", stringIcon);
  v.Field("upgradeIcon", upgradeIcon);
}

// The lambdas capture this, so the operations act on this one editor.
void VariableManager::VisitOperations(eng::OperationVisitor& v) {
  v.Operation("RestartGame", [this] { RestartGame(); });
  v.Operation("StartGame", [this] { StartGame(); });
  v.Operation("Back", [this] { Back(); });
}

void VariableManager::Awake() {
  if (!upgradePanel) {
    eng::Log::Error("Editor " + gameObject()->Path() +
                    " has no upgrade screen (upgradePanel); the list and form stay where they are.");
    return;
  }
  // Asks only for the panel's flags, not whether it is visible now. Flags 3 contain startPanel (3
  // & 1 = 1), so the editor moves up; flags 2 do not, and it stays in place.
  if (!upgradePanel->isSelected(Panel::startPanel)) return;
  RaiseRect(gameObject());
  if (setVaraible)
    RaiseRect(setVaraible->gameObject());
  else
    eng::Log::Error("Editor " + gameObject()->Path() + " has no form (setVaraible) to move up.");
}

// Checks the three references in turn and stops at the first one missing, so one error line
// appears even if several are unset. Empty entries in the asset list are skipped without a line.
void VariableManager::Start() {
  const std::string self = "Editor " + gameObject()->Path();
  if (!variablesData) return eng::Log::Error(self + " has no asset list (variablesData); the list is empty.");
  if (!content) return eng::Log::Error(self + " has no list container (content); the list is empty.");
  if (!buttonPrefab.IsSet())
    return eng::Log::Error(self + " has no list button template (buttonPrefab); the list is empty.");
  for (auto& asset : variablesData->Variables)
    if (asset) AddButton(asset.get());
}

// Fills in one copy of the template. The label, icon and ButtonData are handled separately: a part
// the template lacks costs one error line, and the others are still set.
void VariableManager::AddButton(eng::Asset* asset) {
  eng::GameObject* copy =
      GetEngine().Instantiate(buttonPrefab.name, glm::vec3(0), glm::quat(1, 0, 0, 0), content.get());
  if (!copy) return;
  copy->SetName(asset->Name());
  if (auto* label = copy->GetComponentInChildren<eng::Text>(true))
    label->text = asset->Name();
  else
    eng::Log::Error("Editor list button " + copy->Path() + " has no text label; it shows no name.");
  // The icon is found by its place, not its name, so reordering the template's children would
  // break it.
  eng::GameObject* iconObject = copy->GetChild(1);
  if (auto* icon = iconObject ? iconObject->GetComponent<eng::Image>() : nullptr) {
    icon->SetSprite(Icons(asset));
    // A kind without an icon shows none rather than a blank square.
    iconObject->SetActive(!icon->GetSprite().empty());
  } else {
    eng::Log::Error("Editor list button " + copy->Path() + " has no image at child 1; it shows no icon.");
  }
  if (auto* data = copy->GetComponent<ButtonData>()) {
    data->currentObject = asset;
    // Every button gets the same form. The reference is passed on as it is, so it can be empty.
    data->SetVariables = setVaraible;
  } else {
    eng::Log::Error("Editor list button " + copy->Path() + " has no ButtonData; it opens nothing.");
  }
}

// As compares type names exactly, so at most one test matches and their order does not matter,
// even where one kind derives from another. A null asset or an unlisted kind falls through to the
// empty name, which makes AddButton switch the icon object off.
std::string VariableManager::Icons(const eng::Asset* whatType) const {
  const eng::Asset* a = whatType;
  if (VariablesData::As<IntListVariable>(a)) return intListIcon;
  if (VariablesData::As<FloatListVariable>(a)) return floatListIcon;
  if (VariablesData::As<BoolVariable>(a)) return boolIcon;
  if (VariablesData::As<ClampVariable>(a)) return clampIcon;
  if (VariablesData::As<FloatVariable>(a)) return floatIcon;
  if (VariablesData::As<IntVariable>(a)) return integerIcon;
  if (VariablesData::As<StringVariable>(a)) return stringIcon;
  if (VariablesData::As<UpgradeVariable>(a)) return upgradeIcon;
  return {};
}

// Clears the whole store, not just the level, so every other saved value goes too.
void VariableManager::RestartGame() {
  eng::Store& s = Data::Prefs();
  s.DeleteAll();
  s.Save();
  PanelManager::ShowPanel<GamePlayPanel>(false, true);
  // Not LoadNextLevel: nobody finished a level, and the wiped progress is
  // level 1, seeded again by the new scene's controller as on a first install.
  eng::Engine& e = GetEngine();
  // The scene name is built from the number LevelSceneFor returns for level 1: a result of 1 loads
  // "Level 1".
  e.LoadScene("Level " + std::to_string(GameController::LevelSceneFor(1, e.SceneCountInBuildSettings())));
}

// Continues from the saved progress, unlike RestartGame; with no level saved, the event carries 1.
// The editor is deactivated last, once the screen and the event have been dealt with.
void VariableManager::StartGame() {
  PanelManager::ShowPanel<GamePlayPanel>(false, true);
  EventController::SendLevelStartedEvent(Data::Prefs().GetInt(Data::Level, 1));
  gameObject()->SetActive(false);
}

// The object is only deactivated, so the buttons Start made remain for the next opening.
void VariableManager::Back() { gameObject()->SetActive(false); }

}  // namespace game
