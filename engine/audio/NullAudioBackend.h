#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// The back end of headless runs: plays nothing and records every play and
// stop in order, with the master volume at that moment, for tests and tools.
// The record holds the first kCapacity events in fixed memory (a long
// headless run never grows it); later ones are only counted.
class NullAudioBackend : public AudioBackend {
 public:
  static constexpr size_t kCapacity = 4096;
  static constexpr size_t kMaxNameLength = 47;  // longer clip names are cut in the record

  struct Event {
    enum class Kind { Play, Stop } kind = Kind::Play;
    VoiceId voice = 0;
    float volume = 0;   // Play only
    float pitch = 0;    // Play only
    bool loop = false;  // Play only
    float masterVolume = 0;
    [[nodiscard]] std::string_view Clip() const { return {clipName.data(), clipNameLength}; }  // Play only

    std::array<char, kMaxNameLength> clipName{};
    size_t clipNameLength = 0;
  };

  NullAudioBackend() {
    events_.reserve(kCapacity);
    pitches_.reserve(64);  // as many voices as a scene's players; a first play allocates nothing
  }

  void Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(VoiceId voice) override;
  // Not an event (a hum changes pitch every frame): the last pitch per voice.
  void SetPitch(VoiceId voice, float pitch) override;
  void SetMasterVolume(float volume) override { masterVolume_ = volume; }

  [[nodiscard]] const std::vector<Event>& Events() const { return events_; }
  // Only the plays, in order.
  [[nodiscard]] std::vector<Event> Plays() const;
  [[nodiscard]] size_t Dropped() const { return dropped_; }
  [[nodiscard]] float MasterVolume() const { return masterVolume_; }
  // The pitch voice plays at now: its last SetPitch, else its last Play; 0 if never played.
  [[nodiscard]] float PitchOf(VoiceId voice) const;
  void Clear() {
    events_.clear();
    dropped_ = 0;
  }

 private:
  void Record(const Event& e);

  std::vector<Event> events_;
  size_t dropped_ = 0;
  float masterVolume_ = 1;
  std::vector<std::pair<VoiceId, float>> pitches_;  // a handful of voices, found by a walk
};

}  // namespace eng
