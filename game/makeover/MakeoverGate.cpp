/*
 * Gives the makeover gates their common steps. A gate sets up its sign at the start, takes a car
 * with CaptureCar, raises a level with ApplyBuff and hands the car back with ReleaseCar. The
 * derived class supplies BuffKind, which decides both the icon and the level that rises, so the
 * sign and the buff agree. Broken content is logged through ContentError and the step is skipped,
 * so the pass goes on.
 */
#include "game/makeover/MakeoverGate.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/world/Animator.h"
#include "engine/world/SpriteRenderer.h"
#include "game/core/Morvik.h"
#include "game/runner/CarLevelController.h"
#include "game/runner/PlayerController.h"

namespace game {

namespace {

// Until the engine can copy a live object, callers get none (and say so).
template <class E>
eng::GameObject* InstantiateLive(E& engine, eng::GameObject& original, glm::vec3 position, glm::quat rotation,
                                 eng::GameObject* parent) {
  // The test works because E is a template parameter: the branch not taken is never instantiated,
  // so a missing overload is no compile error here. In a plain function it would be.
  if constexpr (requires { engine.Instantiate(original, position, rotation, parent); })
    return engine.Instantiate(original, position, rotation, parent);
  else
    return nullptr;
}

}  // namespace

eng::GameObject* MakeoverGate::CarOf(eng::Collider* other) {
  // The tag is read from the collider's own object; its parents are not searched.
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  return go && go->CompareTag("Car") ? go : nullptr;
}

PlayerController* MakeoverGate::DriverOf(eng::GameObject* car) {
  return car ? car->GetComponent<PlayerController>() : nullptr;
}

// Looks at the direct parent only. When no manager is found there, the values already in
// isDoubleGate and doubleGateManager are kept.
void MakeoverGate::FindDoubleGate() {
  eng::GameObject* parent = gameObject()->Parent();
  if (!parent) return;
  if (auto* manager = parent->GetComponent<DoubleGateManager>()) {
    doubleGateManager = manager;
    isDoubleGate = true;
  }
}

void MakeoverGate::SetSignIcon(std::string_view iconPath) {
  eng::GameObject* icon = Child(iconPath, "sign icon");
  if (!icon) return;
  auto* sprite = icon->GetComponent<eng::SpriteRenderer>();
  if (!sprite) {
    ContentError("sign icon " + icon->Path(), "has no SpriteRenderer; the sign shows no icon.");
    return;
  }
  // Any kind other than 0 or 1 leaves the sprite as it was.
  const int kind = BuffKind();
  if (kind == 0)
    sprite->sprite = speedImage;
  else if (kind == 1)
    sprite->sprite = durationImage;
}

void MakeoverGate::SetSignText(std::string_view textPath, const std::string& text) {
  eng::GameObject* label = Child(textPath, "sign text");
  if (!label) return;
  if (auto* t = label->GetComponent<eng::Text>())
    t->text = text;
  else
    ContentError("sign text " + label->Path(), "has no Text; the sign shows no number.");
}

void MakeoverGate::ApplyBuff(eng::GameObject* car, int n) {
  CarLevelController* levels = car ? car->GetComponent<CarLevelController>() : nullptr;
  // A car without a level controller gets no buff, and nothing is logged.
  if (!levels) return;
  const int kind = BuffKind();
  if (kind == 0)
    levels->AddSpeed(n);
  else if (kind == 1)
    levels->AddDuration(n);
}

// The pulse, the sound and the hold come at once; only the slide takes time, so work that needs a
// centred car belongs in the returned tween's completion.
eng::Tween MakeoverGate::CaptureCar(eng::GameObject* car, Pulse pulse, Sound sound, bool slow) {
  if (isDoubleGate && doubleGateManager) doubleGateManager->DeactivateGates(gameObject());
  if (pulse == Pulse::Soft)
    Morvik::VibrateSoft();
  else
    Morvik::VibrateMedium();
  // Sound is a pointer to a member, so null means this gate has none, while a set one names a
  // field of the controller and is looked up when played.
  if (sound) PlaySound(sound);
  if (PlayerController* driver = DriverOf(car)) driver->CaptureByGate(slow);
  eng::TweenService* tweens = eng::TweenService::Current();
  // By now the capture itself is done; without a tween service the car is still held, but the
  // caller gets an empty tween.
  if (!tweens || !car) return {};
  // Only x is tweened, which leaves the car's other axes to whatever drives it.
  return tweens->MoveX(car->GetTransform(), transform().Position().x, 0.25f)
      .SetEase(eng::Ease::Linear)
      .SetOwner(this);
}

void MakeoverGate::ReleaseCar(eng::GameObject* car, bool resetSpeed) {
  if (PlayerController* driver = DriverOf(car)) driver->ReleaseFromGate(resetSpeed);
}

void MakeoverGate::PlaySound(Sound sound) {
  RunnerGameController* rgc = RunnerGameController::instance.get();
  if (!rgc || !rgc->audioSource) return;
  // The event field may be unset even when the controller and its player exist; then the gate
  // stays silent.
  if (AudioEvent* e = (rgc->*sound).get()) e->Play(rgc->audioSource.get(), this);
}

void MakeoverGate::StopSound(Sound sound) {
  // The one shared player: whatever it plays by now stops with it.
  RunnerGameController* rgc = RunnerGameController::instance.get();
  if (!rgc || !rgc->audioSource) return;
  if (AudioEvent* e = (rgc->*sound).get()) e->Stop(rgc->audioSource.get(), this);
}

void MakeoverGate::EnableAnimator(eng::GameObject* owner, bool on, std::string_view what) {
  if (!owner) return;
  if (auto* anim = owner->GetComponent<eng::Animator>())
    anim->SetEnabled(on);
  else
    ContentError(std::string(what) + " " + owner->Path(), "has no Animator; it does not move.");
}

// Logs the missing child itself, so callers only need to return on null.
eng::GameObject* MakeoverGate::Child(std::string_view path, std::string_view what) const {
  eng::GameObject* go = gameObject()->Find(path);
  if (!go) ContentError(std::string(what) + " (child " + std::string(path) + ")", "is missing.");
  return go;
}

void MakeoverGate::ContentError(std::string_view subject, std::string_view problem) const {
  // The parts join into one sentence, so a problem must read on from its subject, as in "sign icon
  // (child #11/#0/#0) is missing."
  eng::Log::Error(std::string(TypeName()) + " " + gameObject()->Path() + ": " + std::string(subject) + " " +
                  std::string(problem));
}

eng::GameObject* MakeoverGate::CopyLive(eng::GameObject& original, glm::vec3 position, glm::quat rotation,
                                        eng::GameObject* parent) {
  eng::GameObject* copy = InstantiateLive(GetEngine(), original, position, rotation, parent);
  // Logged here, but the caller must still test for null before using the copy.
  if (!copy) ContentError("copy of " + original.Path(), "could not be made.");
  return copy;
}

}  // namespace game
