#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Mono float PCM (-1..1) at kSampleRate, immutable once made. The samples are
// shared: an audio back end that mixes on its own thread keeps Pcm() for as
// long as a voice reads it, so the samples outlive the voice even if the
// clip's owner is replaced meanwhile. Take and drop that share on the main
// thread (Play / Stop), never in the mixer.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip() = default;
  AudioClip(std::string name, std::vector<float> samples)
      : name_(std::move(name)), pcm_(std::make_shared<const std::vector<float>>(std::move(samples))) {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] std::span<const float> Samples() const {
    return pcm_ ? std::span<const float>(*pcm_) : std::span<const float>();
  }
  [[nodiscard]] const std::shared_ptr<const std::vector<float>>& Pcm() const { return pcm_; }
  [[nodiscard]] size_t SampleCount() const { return pcm_ ? pcm_->size() : 0; }
  [[nodiscard]] bool Empty() const { return SampleCount() == 0; }
  // Seconds at normal pitch.
  [[nodiscard]] double Length() const { return double(SampleCount()) / kSampleRate; }

 private:
  std::string name_;
  std::shared_ptr<const std::vector<float>> pcm_;
};

}  // namespace eng
