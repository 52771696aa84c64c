/*
 * Runs a tire change on a captured car: four figures each copy an old wheel into their hand,
 * switch the wheel shown on the car and throw the copy away. When the capture completes, PitStop
 * waits, then starts FennikMovement for each wheel, which leads through tween callbacks to
 * SwapTire, SwapWheel and ThrowTire. Figure 3's chain alone ends the stop, so the branches that
 * cut it short call FinishLater. The callbacks share pitCar_, pitFigures_ and thrown_, and
 * stopping_ lets FinishStop act once per stop.
 */
#include "game/makeover/TireGateController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Animator.h"
#include "game/runner/CarLevelController.h"
#include "game/runner/PlayerController.h"

namespace game {

namespace {

// Without a car or a CarLevelController the answer is set 0, so the old wheels are then looked for
// in the first set.
int CarTireSet(eng::GameObject* car) {
  auto* levels = car ? car->GetComponent<CarLevelController>() : nullptr;
  return levels ? levels->tireLevel : 0;
}

// Follows car child 0, then the set, then the wheel: set 2, wheel 3 is child 0/2/3. A negative set
// gives null before it can reach the size_t cast.
eng::GameObject* CarWheel(eng::GameObject* car, int set, int wheel) {
  eng::GameObject* tires = car ? car->GetChild(0) : nullptr;
  eng::GameObject* s = tires && set >= 0 ? tires->GetChild(size_t(set)) : nullptr;
  return s ? s->GetChild(size_t(wheel)) : nullptr;
}

}  // namespace

void TireGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("speedImage", speedImage);
  v.Field("durationImage", durationImage);
  v.Field("tireLevel", tireLevel);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
}

void TireGateController::Start() {
  FindDoubleGate();
  InstantiateTiresToFenniks();
  SetSignIcon("#4/#0/#0");
  SetSignText("#4/#0/#0/#0", PlusLevel(tireLevel));
}

void TireGateController::InstantiateTiresToFenniks() {
  eng::GameObject* templates = gameObject()->GetChild(1);
  eng::GameObject* tire = templates && tireLevel >= 0 ? templates->GetChild(size_t(tireLevel)) : nullptr;
  if (!tire) {
    // Marks the level as reported, so OnTriggerEnter does not name it again when a car lacks the
    // set too.
    tireLevelReported_ = true;
    ContentError(
        "tireLevel " + std::to_string(tireLevel),
        "has no tire template (child 1/" + std::to_string(tireLevel) + "); the figures hold nothing.");
    return;
  }
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* hand = gameObject()->Find("#3/#" + std::to_string(i) + "/#4");
    if (!hand) {
      ContentError("hand of figure " + std::to_string(i) + " (child 3/" + std::to_string(i) + "/4)",
                   "is missing.");
      continue;
    }
    // SwapTire later destroys the hand's child 0, expecting this copy there; a hand with another
    // child in front would lose that one instead.
    if (eng::GameObject* copy = GetEngine().Instantiate(*tire, hand->GetTransform().Position(),
                                                        tire->GetTransform().Rotation(), hand))
      copy->SetActive(true);
  }
}

void TireGateController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* carObject = CarOf(other);
  if (!carObject) return;
  stopping_ = true;
  // Drops the tires of the previous stop, so ThrowTire cannot throw one again when a figure gets
  // no copy this time.
  for (auto& t : thrown_) t = nullptr;
  if (!CarWheel(carObject, tireLevel, 0) && !tireLevelReported_) {
    tireLevelReported_ = true;
    ContentError("tireLevel " + std::to_string(tireLevel),
                 "names no tire set of car " + carObject->Path() + "; the car keeps its tires.");
  }
  // The stop's callbacks read the car (and each figure) from members and
  // capture only this and an index: they stay inside std::function.
  pitCar_ = carObject;
  CaptureCar(carObject, Pulse::Medium, nullptr, true).OnComplete([this] { StartRoutine(PitStop(pitCar_)); });
}

void TireGateController::OnTriggerExit(eng::Collider* other) {
  eng::GameObject* car = CarOf(other);
  if (!car) return;
  // The shared limits asset: everything that reads it sees the full road from now on.
  if (PlayerController* driver = DriverOf(car); driver && driver->platformLimits) {
    driver->platformLimits->MinValue = -3.5f;
    driver->platformLimits->MaxValue = 3.5f;
  }
}

// The car comes as a Ref because the wait lets it be destroyed before the routine resumes. The
// buff lands as the figures start to move, not when the tires are changed.
eng::Routine TireGateController::PitStop(eng::Ref<eng::GameObject> car) {
  co_await eng::WaitSeconds(0.85);
  for (int i = 0; i < 4; ++i) FennikMovement(i, car.get());
  PlaySound(&RunnerGameController::tireGateSound);
  ApplyBuff(car.get(), tireLevel);
}

void TireGateController::FennikMovement(int index, eng::GameObject* carObject) {
  eng::GameObject* figure = gameObject()->Find("#3/#" + std::to_string(index));
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!figure || !tweens) {
    if (!figure)
      ContentError("figure " + std::to_string(index) + " (child 3/" + std::to_string(index) + ")",
                   "is missing.");
    // The wheel still changes, and figure 3's part still ends the stop on time.
    pitCar_ = carObject;
    GetEngine().Delay(this, 0.1f, false, [this, index] {
      SwapWheel(index, pitCar_.get());
      // 1.1 s covers the 0.1 s turn and the 1 s throw that figure 3 skips, so the car is freed
      // when it would be after a full change.
      if (index == 3) FinishLater(1.1f);
    });
    return;
  }
  if (auto* anim = figure->GetComponent<eng::Animator>()) anim->SetBool("ChangeTire", true);
  // Figures 0 and 2 step by +0.25 on x, 1 and 3 by -0.25. ThrowTire uses the same parity with the
  // opposite sign, so each tire flies against its figure's step.
  const float step = index % 2 == 0 ? 0.25f : -0.25f;
  pitCar_ = carObject;
  pitFigures_[index] = figure;
  tweens->MoveX(figure->GetTransform(), step, 0.1f).SetRelative().SetOwner(this).OnComplete([this, index] {
    SwapTire(index, pitCar_, pitFigures_[index].get());
  });
}

void TireGateController::SwapTire(int index, const eng::Ref<eng::GameObject>& car, eng::GameObject* figure) {
  eng::GameObject* c = car.get();
  eng::GameObject* hand = figure ? figure->GetChild(4) : nullptr;
  if (!hand)
    ContentError("hand of figure " + std::to_string(index), "is missing; the old tire is not taken.");
  eng::GameObject* old = CarWheel(c, CarTireSet(c), index);
  if (!old)
    ContentError("wheel " + std::to_string(index) + " of tire set " + std::to_string(CarTireSet(c)),
                 "is missing on the car; the figure throws nothing.");
  if (hand) {
    if (eng::GameObject* held = hand->GetChild(0)) GetEngine().Destroy(held);
    if (old) {
      // With the half turn on the left of the product, the wheel turns about the fixed y axis and
      // not about its own tilted one.
      const glm::quat turned =
          glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) * old->GetTransform().Rotation();
      if (eng::GameObject* copy =
              GetEngine().Instantiate(*old, hand->GetTransform().Position(), turned, hand)) {
        copy->SetActive(true);
        // A tween already running on the copy would compete with the jump that ThrowTire gives it.
        if (eng::TweenService* tweens = eng::TweenService::Current()) tweens->KillAll(copy);
        thrown_[index] = copy;
      }
    }
  }
  SwapWheel(index, c);
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!figure || !tweens) {
    if (index == 3) FinishLater(1.1f);
    return;
  }
  tweens->LocalRotate(figure->GetTransform(), {0, 180, 0}, 0.1f).SetOwner(this).OnComplete([this, index] {
    ThrowTire(index);
  });
}

void TireGateController::SwapWheel(int index, eng::GameObject* car) {
  // A set the car lacks: keep the tires it has rather than none.
  eng::GameObject* fitted = CarWheel(car, tireLevel, index);
  // A wheel found here also proves that the car and its child 0 exist, which the loop below uses
  // unchecked.
  if (!fitted) return;
  // Every set the car has, so no wheel ends with two tires.
  for (eng::GameObject* set : car->GetChild(0)->Children())
    if (eng::GameObject* wheel = set->GetChild(size_t(index))) wheel->SetActive(false);
  fitted->SetActive(true);
}

void TireGateController::ThrowTire(int index) {
  eng::GameObject* tire = thrown_[index].get();
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tire || !tweens) {
    if (index == 3) FinishLater(1.0f);
    return;
  }
  // A tire at x = 1 thrown by figure 0 ends at x = -2 and 5 lower; figure 1 would send it to x =
  // 4.
  const glm::vec3 away = index % 2 == 0 ? glm::vec3(-3, -5, 0) : glm::vec3(3, -5, 0);
  auto jump =
      tweens->Jump(tire->GetTransform(), tire->GetTransform().Position() + away, 5, 1, 1).SetOwner(this);
  if (index == 3) jump.OnComplete([this] { FinishStop(pitCar_.get()); });
}

void TireGateController::FinishLater(float seconds) {
  // The cause was logged where it showed.
  if (!stopping_) return;
  GetEngine().Delay(this, seconds, false, [this] { FinishStop(pitCar_.get()); });
}

void TireGateController::FinishStop(eng::GameObject* car) {
  if (!stopping_) return;
  // Cleared before the car is checked, so a car destroyed during the stop still ends it, and a
  // later FinishStop returns at once.
  stopping_ = false;
  if (!car) return;
  // The tire level changes last: during the stop the figures copy the old set.
  if (CarWheel(car, tireLevel, 0))
    if (auto* levels = car->GetComponent<CarLevelController>()) levels->tireLevel = tireLevel;
  ReleaseCar(car, true);
}

}  // namespace game
