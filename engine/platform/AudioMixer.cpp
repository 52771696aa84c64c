/*
 * Adds up the playing voices, resampled to the device's rate, into one output buffer. Play claims
 * a voice through Slot and sets its step, and Mix advances the position by that step for each
 * output frame. Mix only marks a finished voice inactive; its samples stay held until Collect,
 * Stop or another Play on that voice.
 */
#include "engine/platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

AudioMixer::AudioMixer(int outputRate, size_t voices) : outputRate_(std::max(1, outputRate)) {
  voices_.resize(voices);
}

AudioMixer::Voice* AudioMixer::Slot(VoiceId voice) {
  Voice* idle = nullptr;
  for (auto& v : voices_) {
    // The search goes on past the first idle voice, because a later one may already carry this id
    // and must be reused.
    if (v.id == voice) return &v;
    if (!idle && !v.active) idle = &v;
  }
  if (idle) return idle;
  // Every slot busy: the one nearest its end gives way.
  return &*std::max_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
    // Compares the share already played: 900 of 1000 samples (0.9) gives way before 100 of 200
    // (0.5). Loops count as 0, since they have no end.
    return (a.loop ? 0 : a.position / double(std::max<size_t>(1, a.length))) <
           (b.loop ? 0 : b.position / double(std::max<size_t>(1, b.length)));
  });
}

void AudioMixer::Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) {
  if (voices_.empty()) return;
  Voice* v = Slot(voice);
  v->id = voice;
  v->active = false;
  v->keep = clip.Pcm();  // the replaced clip's samples go here, on the main thread
  // Written as a negation so that a NaN pitch is turned away too.
  if (clip.Empty() || !(pitch > 0)) return;
  v->samples = v->keep->data();
  v->length = v->keep->size();
  v->position = 0;
  v->step = double(pitch) * AudioClip::kSampleRate / outputRate_;
  v->volume = volume;
  v->loop = loop;
  v->active = true;
}

void AudioMixer::Stop(VoiceId voice) {
  for (auto& v : voices_)
    if (v.id == voice) {
      v.active = false;
      v.keep.reset();
    }
}

void AudioMixer::SetPitch(VoiceId voice, float pitch) {
  if (!(pitch > 0)) return;
  for (auto& v : voices_)
    if (v.id == voice && v.active) v.step = double(pitch) * AudioClip::kSampleRate / outputRate_;
}

void AudioMixer::Collect() {
  for (auto& v : voices_)
    if (!v.active && v.keep) v.keep.reset();
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.id == voice && v.active; });
}

void AudioMixer::Mix(float* out, size_t frames, int channels) {
  channels = std::max(1, channels);
  std::fill(out, out + frames * size_t(channels), 0.0f);
  for (auto& v : voices_) {
    if (!v.active) continue;
    const float gain = v.volume * master_;
    for (size_t f = 0; f < frames; ++f) {
      // Checked before reading, so the index below stays within the clip; a step may jump well
      // past the end, hence fmod for loops.
      if (v.position >= double(v.length)) {
        if (!v.loop) {
          v.active = false;
          break;
        }
        v.position = std::fmod(v.position, double(v.length));
      }
      const size_t i = size_t(v.position);
      const float frac = float(v.position - double(i));
      // At the last sample a loop blends towards its first one, while a single play holds the last
      // value.
      const size_t next = i + 1 < v.length ? i + 1 : (v.loop ? 0 : i);
      // Position 2.25 gives three quarters of sample 2 and one quarter of sample 3.
      const float s = v.samples[i] + (v.samples[next] - v.samples[i]) * frac;
      for (int c = 0; c < channels; ++c) out[f * size_t(channels) + size_t(c)] += s * gain;
      v.position += v.step;
    }
  }
  for (size_t i = 0; i < frames * size_t(channels); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
