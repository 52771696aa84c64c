#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace game {

class SetVariables;

// One button of the developer editor's list: a press opens the form on its
// asset. VariableManager fills both fields when it builds the list.
class ButtonData : public eng::Component {
 public:
  ENG_TYPE(ButtonData)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

  // Fills the form with currentObject and opens it.
  void DataSender();

  eng::Ref<game::SetVariables> SetVariables;
  eng::Ref<eng::Asset> currentObject;

 private:
  eng::Ref<eng::Button> button;
  eng::Connection clickSub_;
};

}  // namespace game
