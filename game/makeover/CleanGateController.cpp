/*
 * Washes a car between its entry into the trigger and its exit. Entry captures the car and starts
 * the washing effect once the slide to the centre ends; exit stops the effect, swaps dirt for a
 * wrap, adds the level and releases the car. The washing_ reference links the two, telling the
 * slide's callback whether the car is still inside.
 */
#include "game/makeover/CleanGateController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/runner/PlayerController.h"

namespace game {

void CleanGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("speedImage", speedImage);
  v.Field("durationImage", durationImage);
  v.Field("cleanLevel", cleanLevel);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
}

void CleanGateController::Start() {
  FindDoubleGate();
  SetSignIcon("#11/#0/#0");
  SetSignText("#11/#0/#0/#0", PlusLevel(cleanLevel));
}

void CleanGateController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* car = CarOf(other);
  if (!car) return;
  washing_ = car;
  CaptureCar(car, Pulse::Medium, &RunnerGameController::cleanGateSound, false).OnComplete([this] {
    // A fast car can be through a shallow wash before it is centred.
    if (eng::GameObject* inside = washing_.get())
      if (eng::GameObject* effect = inside->GetChild(5)) effect->SetActive(true);
  });
}

void CleanGateController::OnTriggerExit(eng::Collider* other) {
  eng::GameObject* car = CarOf(other);
  if (!car) return;
  // Cleared before the effect is switched off, so a slide that ends later finds no car and cannot
  // switch it on again.
  washing_ = nullptr;
  eng::Log::Info("Car");
  // Children 5 and 6 are picked by position, so reordering the car's children changes what this
  // gate toggles.
  if (eng::GameObject* effect = car->GetChild(5)) effect->SetActive(false);
  if (eng::GameObject* afterWash = car->GetChild(6)) afterWash->SetActive(true);
  eng::GameObject* dirt = car->Find("#1/#2/#4");
  if (dirt && dirt->ActiveSelf()) {
    dirt->SetActive(false);
    PlayerController* driver = DriverOf(car);
    // Without a driver this is -1 and no wrap is shown; a last index of 2 shows the child at
    // #1/#2/#2.
    const int last = driver ? driver->lastTextureIndex : -1;
    // Only a wrap slot: index 4 is the dirt itself.
    if (last >= 0 && last <= 3)
      if (eng::GameObject* wrap = car->Find("#1/#2/#" + std::to_string(last))) wrap->SetActive(true);
  }
  ApplyBuff(car, cleanLevel);
  ReleaseCar(car, false);
}

}  // namespace game
