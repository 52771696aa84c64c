#pragma once
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/data/Asset.h"
#include "engine/scene/Component.h"

namespace game {

// A sound event: a data asset that knows how to play one kind of sound on the
// sound player its caller passes. The host is the calling component; the
// events of this game do not use it.
class AudioEvent : public eng::Asset {
 public:
  ENG_BASE_TYPE(AudioEvent)
  virtual void Play(eng::SoundPlayer* audioSource, eng::Component* monoBehaviour) = 0;
  virtual void Stop(eng::SoundPlayer* audioSource, eng::Component* monoBehaviour) = 0;

  // For callers with no host to pass.
  void Play(eng::SoundPlayer* audioSource) { Play(audioSource, nullptr); }
  void Stop(eng::SoundPlayer* audioSource) { Stop(audioSource, nullptr); }

 protected:
  // A uniformly random element from the run's generator (one draw per call,
  // so a seeded run replays the same clips); none for an empty list.
  [[nodiscard]] static eng::SoundRecipe* PickClip(const std::vector<eng::Ref<eng::SoundRecipe>>& clips);
};

}  // namespace game
