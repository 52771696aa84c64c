#pragma once
#include "engine/audio/SoundPlayer.h"
#include "engine/data/Asset.h"

namespace game {

// A sound event asset played on a sound player.
class AudioEvent : public eng::Asset {
 public:
  ENG_BASE_TYPE(AudioEvent)
  virtual void Play(eng::SoundPlayer* source) = 0;
};

}  // namespace game
