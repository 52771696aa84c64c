#include "game/makeover/PoolGateController.h"

#include "engine/scene/GameObject.h"
#include "engine/world/MeshRenderer.h"
#include "game/runner/PlayerController.h"

namespace game {

void PoolGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("speedImage", speedImage);
  v.Field("durationImage", durationImage);
  v.Field("dirtMaterial", dirtMaterial);
  v.Field("textureIndex", textureIndex);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
}

void PoolGateController::Start() {
  FindDoubleGate();
  SetSignIcon("#5/#0/#0");
  const int shown = textureIndex + 1;
  // A dirt pool's number is its (zero or negative) buff, with no plus.
  SetSignText("#5/#0/#0/#0", textureIndex < 0 ? std::to_string(shown) : PlusLevel(shown));
  if (textureIndex < 0) {
    eng::GameObject* surface = Child("#3", "pool surface");
    auto* mesh = surface ? surface->GetComponent<eng::MeshRenderer>() : nullptr;
    if (surface && !mesh) ContentError("pool surface " + surface->Path(), "has no MeshRenderer.");
    if (mesh && dirtMaterial) mesh->SetMaterial(0, dirtMaterial.get());
    return;
  }
  if (!LookValid()) {
    ContentError("textureIndex " + std::to_string(textureIndex),
                 textureIndex == 4 ? "names the dirt overlay, not a wrap (0..3); the pool changes no look."
                                   : "names no wrap (0..3); the pool changes no look.");
    return;
  }
  if (eng::GameObject* preview = Child("#4/#" + std::to_string(shown), "wrap preview"))
    preview->SetActive(true);
}

void PoolGateController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* carObject = CarOf(other);
  if (!carObject) return;
  CaptureCar(carObject, Pulse::Medium, &RunnerGameController::poolGateSound, true);
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) return;
  // The dip, on the car's own transform while the track carries it on: sink,
  // nose down and level out, change the look, rise nose up, level out, free it.
  eng::Transform& t = carObject->GetTransform();
  // Each dip's callbacks read its car from a slot and capture only the gate and
  // the slot's index, so they stay inside std::function; every tween of a dip
  // moves the car, so a car destroyed mid-dip ends its dip and frees its slot.
  const size_t slot = DipSlot(carObject);
  tweens->LocalMoveY(t, -1.5f, 1.25f).SetRelative().SetDelay(0.5f).SetEase(eng::Ease::Linear).SetOwner(this);
  tweens->LocalRotate(t, {15, 0, 0}, 0.75f)
      .SetEase(eng::Ease::Linear)
      .SetOwner(this)
      .OnComplete([this, slot] {
        eng::GameObject* c = dipping_[slot].get();
        if (!c) return;
        eng::TweenService::Current()
            ->LocalRotate(c->GetTransform(), {0, 0, 0}, 1)
            .SetEase(eng::Ease::Linear)
            .SetOwner(this)
            .OnComplete([this, slot] { Rise(slot); });
      });
}

size_t PoolGateController::DipSlot(eng::GameObject* car) {
  for (size_t i = 0; i < dipping_.size(); ++i)
    if (!dipping_[i]) {
      dipping_[i] = car;
      return i;
    }
  dipping_.emplace_back(car);
  return dipping_.size() - 1;
}

void PoolGateController::Rise(size_t slot) {
  eng::GameObject* c = dipping_[slot].get();
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!c || !tweens) return;
  ChangeLook(c);
  eng::Transform& t = c->GetTransform();
  tweens->LocalMoveY(t, 1.5f, 1).SetRelative().SetEase(eng::Ease::Linear).SetOwner(this);
  tweens->LocalRotate(t, {-15, 0, 0}, 1).SetEase(eng::Ease::Linear).SetOwner(this).OnComplete([this, slot] {
    eng::GameObject* again = dipping_[slot].get();
    if (!again) return;
    eng::TweenService::Current()
        ->LocalRotate(again->GetTransform(), {0, 0, 0}, 0.75f)
        .SetEase(eng::Ease::Linear)
        .SetOwner(this)
        .OnComplete([this, slot] {
          eng::GameObject* done = dipping_[slot].get();
          if (!done) return;
          dipping_[slot] = nullptr;
          ApplyBuff(done, textureIndex + 1);
          // Like every gate, the drag starts again from where the finger is now.
          ReleaseCar(done, true);
        });
  });
}

void PoolGateController::ChangeLook(eng::GameObject* car) {
  if (!LookValid()) return;
  eng::GameObject* wraps = car->Find("#1/#2");
  if (!wraps) return;
  for (size_t i = 0; i < 4; ++i)
    if (eng::GameObject* wrap = wraps->GetChild(i)) wrap->SetActive(false);
  if (textureIndex < 0) {
    if (eng::GameObject* dirt = wraps->GetChild(4)) dirt->SetActive(true);
    return;
  }
  if (eng::GameObject* wrap = wraps->GetChild(size_t(textureIndex))) wrap->SetActive(true);
  if (PlayerController* driver = DriverOf(car)) driver->lastTextureIndex = textureIndex;
}

}  // namespace game
