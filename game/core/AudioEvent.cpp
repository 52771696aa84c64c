/*
 * Chooses a sound event's clip at random, or takes the first one when no engine is running.
 */
#include "game/core/AudioEvent.h"

#include "engine/core/Engine.h"

namespace game {

eng::SoundRecipe* AudioEvent::PickClip(const std::vector<eng::Ref<eng::SoundRecipe>>& clips) {
  if (clips.empty()) return nullptr;
  eng::Engine* e = eng::Engine::Current();
  // The result is used as an index, so this relies on Range leaving out its upper bound.
  const int i = e ? e->GetRandom().Range(0, int(clips.size())) : 0;
  return clips[size_t(i)].get();
}

}  // namespace game
