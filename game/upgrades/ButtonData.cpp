/*
 * Connects a list button to the editor form: Start subscribes to the click, DataSender passes the
 * asset to the form and shows it, and OnDestroy ends the subscription.
 */
#include "game/upgrades/ButtonData.h"

#include "engine/core/Log.h"
#include "game/upgrades/SetVariables.h"
#include "game/upgrades/VariablesData.h"

namespace game {

void ButtonData::VisitFields(eng::FieldVisitor& v) {
  v.Field("SetVariables", SetVariables);
  v.RefField("currentObject", currentObject, VariablesData::AnyAssetSlot());
}

void ButtonData::Start() {
  button = eng::Ref<eng::Button>(gameObject()->GetComponent<eng::Button>());
  if (!button) {
    eng::Log::Error("Editor list button " + gameObject()->Path() +
                    " has no Button component; it cannot open its asset.");
    return;
  }
  clickSub_ = button->onClick.Subscribe([this] { DataSender(); });
}

void ButtonData::OnDestroy() { clickSub_.Disconnect(); }

void ButtonData::DataSender() {
  if (!SetVariables) {
    eng::Log::Error("Editor list button " + gameObject()->Path() + " has no form (SetVariables) to open.");
    return;
  }
  // Filled while possibly still hidden, so the form does not appear with the rows of the asset
  // opened before.
  SetVariables->Set(currentObject.get());
  SetVariables->gameObject()->SetActive(true);
}

}  // namespace game
