#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// Plays one clip at a time with a volume and a pitch; a newly played clip
// replaces the one that is playing. Only an enabled player on an active object
// makes a sound: Play does nothing otherwise, and disabling the player or
// deactivating its object stops it. Without an AudioSystem it stays silent.
class SoundPlayer : public Component {
 public:
  ENG_TYPE(SoundPlayer)
  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Starts clip from the beginning with the current volume, pitch and loop;
  // nothing when no clip is set.
  void Play();
  void Stop();
  // Sets pitch, and bends the sound playing now to it without restarting it.
  void SetPitch(float p);
  [[nodiscard]] bool IsPlaying() const;

  Ref<SoundRecipe> clip;
  float volume = 1;           // 0..1
  float pitch = 1;            // playback rate
  bool loop = false;          // repeat until stopped
  bool playOnEnable = false;  // start playing each time the player is enabled (an engine hum)

 private:
  VoiceId voice_ = 0;
};

}  // namespace eng
