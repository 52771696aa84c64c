#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace eng {

// The audio of one engine: the master volume and the voices of the sound
// players, routed to a back end. Create it after the engine and destroy it
// first (it registers with the engine and leaves in its destructor); sound
// players find it through Current() and stay silent when there is none.
//
// Voices follow real time, not game time: a sound plays out while the game is
// paused (the pause screen turns the master volume down instead).
class AudioSystem : public EngineSystem {
 public:
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 3.0f;

  AudioSystem(Engine& engine, AudioBackend& backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The most recently created system, until it is destroyed; none otherwise.
  [[nodiscard]] static AudioSystem* Current();

  // 0..1 (clamped; NaN counts as 0), applied at once to playing voices too.
  void SetMasterVolume(float volume);
  [[nodiscard]] float MasterVolume() const { return masterVolume_; }

  // A fresh voice id for a sound player; nothing plays on it yet.
  [[nodiscard]] VoiceId NewVoice();
  // Plays clip on voice from the start, cutting off what the voice played.
  // Volume is clamped to 0..1 and pitch to kMinPitch..kMaxPitch. An empty
  // clip plays nothing (its recipe already reported why).
  void Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop);
  // Changes the pitch of what voice plays (clamped like Play's), from now on.
  void SetPitch(VoiceId voice, float pitch);
  // Silences voice; nothing happens if it is not playing.
  void Stop(VoiceId voice);
  // Until Stop, or until a one-shot clip has played through at its pitch.
  [[nodiscard]] bool IsPlaying(VoiceId voice) const;
  // Stops the voice and forgets it (its sound player is going away).
  void ReleaseVoice(VoiceId voice);

  [[nodiscard]] AudioBackend& Backend() const { return backend_; }

 private:
  struct Voice {
    VoiceId id = 0;
    bool sounding = false;  // played and not stopped since (a one-shot may have ended on its own)
    bool loop = false;
    double endsAt = 0;  // unscaled time at which a one-shot has played through
  };
  [[nodiscard]] Voice* Find(VoiceId id);
  [[nodiscard]] const Voice* Find(VoiceId id) const;

  Engine& engine_;
  AudioBackend& backend_;
  float masterVolume_ = 1;
  std::vector<Voice> voices_;  // one per sound player that has played
};

}  // namespace eng
