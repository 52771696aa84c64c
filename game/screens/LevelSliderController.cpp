/*
 * Shows level progress as a bar between two level numbers. Awake finds the fill image, OnEnable
 * writes the numbers from the saved level, and Update copies the shared static progress into the
 * fill, so all instances show the same value.
 */
#include "game/screens/LevelSliderController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"

namespace game {

void LevelSliderController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentLevelText", currentLevelText);
  v.Field("nextLevelText", nextLevelText);
}

void LevelSliderController::Awake() {
  eng::GameObject* fill = gameObject()->GetChild(0);
  slideFiller = fill ? fill->GetComponent<eng::Image>() : nullptr;
  if (!slideFiller)
    eng::Log::Error("LevelSliderController on " + gameObject()->Path() + ": child 0 has no fill image");
}

void LevelSliderController::OnEnable() {
  const int level = Data::Prefs().GetInt(Data::Level, 1);
  auto write = [](const eng::Ref<eng::GameObject>& holder, int n) {
    if (auto* t = holder ? holder->GetComponent<eng::Text>() : nullptr) t->text = std::to_string(n);
  };
  write(currentLevelText, level);
  write(nextLevelText, Data::Plus(level, 1));
}

// The parameters hide the static members of the same names. 30 of 120 gives 0.25, 150 of 120 is
// capped at 1, and a negative value gives 0.
float LevelSliderController::FillFor(float value, float maxValue) {
  if (value == 0) return 0;
  // A zero or negative full scale cannot divide: any progress reads as full.
  if (!(maxValue > 0)) return value > 0 ? 1.0f : 0.0f;
  return std::clamp(value / maxValue, 0.0f, 1.0f);
}

void LevelSliderController::Update() {
  if (slideFiller) slideFiller->SetFillAmount(FillFor(value, maxValue));
}

void LevelSliderController::OnDisable() {
  // Clears a fill left from before value was zeroed, without relying on another Update.
  if (value == 0 && slideFiller) slideFiller->SetFillAmount(0);
}

}  // namespace game
