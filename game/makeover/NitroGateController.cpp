/*
 * Holds a car while a hook brings it a nitro canister. Entry captures the car, switches on the
 * gate's animator and starts HookMovement, which copies the canister onto the hook after a short
 * wait. The clip's event then calls PlaceNitro, which moves the copy to the car, applies the buff
 * and releases the car. The car field marks a capture in progress: set on entry, cleared in
 * PlaceNitro.
 */
#include "game/makeover/NitroGateController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Animator.h"

namespace game {

void NitroGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("speedImage", speedImage);
  v.Field("durationImage", durationImage);
  v.Field("nitroPos", nitroPos);
  v.Field("nitroLevel", nitroLevel);
  v.Field("nitro", nitro);
  v.Field("car", car);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
}

void NitroGateController::VisitOperations(eng::OperationVisitor& v) {
  // The same name as the clip event, so both ways lead to the one method.
  v.Operation("PlaceNitro", [this] { PlaceNitro(); });
}

void NitroGateController::OnEnable() {
  if (auto* anim = gameObject()->GetComponent<eng::Animator>())
    clipEvents_ = anim->onEvent.Subscribe([this](const std::string& name) {
      if (name == "PlaceNitro") PlaceNitro();
    });
}

void NitroGateController::OnDisable() { clipEvents_.Disconnect(); }

void NitroGateController::Start() {
  FindDoubleGate();
  SetSignIcon("#10/#0/#0");
  SetSignText("#10/#0/#0/#0", PlusLevel(nitroLevel));
}

void NitroGateController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* entered = CarOf(other);
  if (!entered) return;
  car = entered;
  // The last argument asks for the slow hold, which is why PlaceNitro releases with a speed reset.
  CaptureCar(entered, Pulse::Soft, &RunnerGameController::nitroGateSound, true);
  EnableAnimator(gameObject(), true, "nitro gate");
  hook_ = StartRoutine(HookMovement());
}

eng::Routine NitroGateController::HookMovement() {
  // If PlaceNitro comes within these 0.4 seconds it stops the routine, and the car gets its buff
  // without a canister.
  co_await eng::WaitSeconds(0.4);
  eng::GameObject* canister = Child("#9", "nitro canister");
  if (!canister) co_return;
  eng::GameObject* copy =
      CopyLive(*canister, canister->GetTransform().Position(), glm::quat(1, 0, 0, 0), nullptr);
  if (!copy) co_return;
  nitro = copy;
  // From here the copy rides on the hook.
  if (nitroPos)
    copy->SetParent(nitroPos.get(), true);
  else
    ContentError("nitroPos", "is not set; the canister stays where it was made.");
}

void NitroGateController::PlaceNitro() {
  // Only for the car this gate holds: a clip that plays on adds nothing.
  eng::GameObject* held = car.get();
  if (!held) return;
  // Stopped first, so that no copy can still appear on the hook after the car has been served.
  StopRoutine(hook_);
  eng::GameObject* mount = held->Find("#1/#0");
  if (!nitro) {
    ContentError("nitro", "has no canister copy yet; the car gets its buff without one.");
  } else if (!mount) {
    ContentError("car " + held->Path(), "has no nitro mount (child 1/0); the canister stays on the hook.");
  } else {
    nitro->SetParent(mount, true);
    if (eng::TweenService* tweens = eng::TweenService::Current()) {
      // Zero is the mount's own origin, so the canister glides from wherever the hook left it to
      // sit squarely on the mount.
      tweens->LocalMove(nitro->GetTransform(), {0, 0, 0}, 0.25f).SetOwner(this);
      tweens->LocalRotate(nitro->GetTransform(), {0, 0, 0}, 0.25f).SetOwner(this);
    }
  }
  ApplyBuff(held, nitroLevel);
  // Cleared so that a second call, from the clip or the operation, returns at the first check and
  // the buff is not added twice; held keeps the car for the release.
  car = nullptr;
  ReleaseCar(held, true);
  eng::Log::Info("Nitro");
}

}  // namespace game
