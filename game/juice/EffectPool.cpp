/*
 * Builds all pooled copies in Awake, then only moves and replays them. Three flat lists work
 * together: a kind names a run of neighbouring copies, and a copy names a run of neighbouring
 * particle effects, so Burst reaches everything by index. Reordering or erasing entries in a list
 * would break those runs.
 */
#include "game/juice/EffectPool.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/world/FollowCamera.h"

namespace game {

void EffectPool::Awake() {
  Singleton::Awake();
  if (IsDuplicate()) return;
  std::vector<eng::ParticleEffect*> found;
  for (const eng::TemplateRef& t : effects) {
    if (!t.IsSet()) continue;
    Kind kind{t.name, copies_.size(), 0, 0};
    for (int i = 0; i < copies; ++i) {
      eng::GameObject* copy = GetEngine().Instantiate(t.name, transform().Position(), gameObject());
      if (!copy) {
        eng::Log::Error("EffectPool " + gameObject()->Path() + ": effect template " + t.name +
                        " could not be made; it is not pooled.");
        break;
      }
      found.clear();
      copy->GetComponentsInChildren<eng::ParticleEffect>(found, true);
      // The start index is taken before this copy's effects are appended: if the first copy holds
      // 3 effects, the second starts at 3.
      copies_.push_back({copy, effects_.size(), found.size()});
      for (eng::ParticleEffect* fx : found) {
        // A pooled copy plays when asked, never by being built.
        fx->Clear();
        effects_.emplace_back(fx);
      }
      ++kind.copyCount;
    }
    // A kind without copies is left out, which keeps the modulo in Burst from dividing by zero.
    if (kind.copyCount > 0) kinds_.push_back(std::move(kind));
  }
}

bool EffectPool::Burst(std::string_view name, glm::vec3 at) {
  for (Kind& kind : kinds_) {
    if (kind.name != name) continue;
    Copy& copy = copies_[kind.firstCopy + kind.next];
    // Wraps within the kind's own run: with 4 copies, next goes 0, 1, 2, 3, 0.
    kind.next = (kind.next + 1) % kind.copyCount;
    eng::GameObject* root = copy.root.get();
    if (!root) return false;
    root->GetTransform().SetPosition(at);
    for (size_t i = 0; i < copy.effectCount; ++i)
      if (eng::ParticleEffect* fx = effects_[copy.firstEffect + i].get()) fx->Play();
    return true;
  }
  return false;
}

bool EffectPool::Play(std::string_view name, glm::vec3 at) {
  EffectPool* pool = instance.get();
  return pool && pool->Burst(name, at);
}

void EffectPool::ShakeCamera(float amplitude, float seconds) {
  eng::Engine* engine = eng::Engine::Current();
  eng::GameObject* cam = engine ? engine->FindWithTag("MainCamera") : nullptr;
  if (auto* rig = cam ? cam->GetComponent<eng::FollowCamera>() : nullptr) rig->Shake(amplitude, seconds);
}

}  // namespace game
