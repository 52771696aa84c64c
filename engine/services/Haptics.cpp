/*
 * Keeps one process-wide record of requested pulses and of which kinds have been initialised.
 * Typed pulses pass a readiness check before they are recorded, while plain ones go straight in.
 */
#include "engine/services/Haptics.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {
namespace {

struct HapticsState {
  // Reserved up front, and Record stops at the same limit, so adding a pulse never reallocates.
  HapticsState() { pulses.reserve(Haptics::kCapacity); }
  bool typedReady = false;
  bool plainReady = false;
  std::vector<Haptics::Pulse> pulses;
  size_t dropped = 0;
};

HapticsState& Shared() {
  static HapticsState state;
  return state;
}

bool Setting(const char* key) {
  // With no engine running, every setting reads as false.
  Engine* e = Engine::Current();
  return e && e->GetSettings().GetBool(key, false);
}

void Record(const Haptics::Pulse& p) {
  auto& s = Shared();
  if (s.pulses.size() < Haptics::kCapacity)
    s.pulses.push_back(p);
  else
    ++s.dropped;
}

}  // namespace

void Haptics::Initialize(bool typed) {
  if (typed)
    Shared().typedReady = Setting("device.typed_haptics");
  else
    Shared().plainReady = true;
}

bool Haptics::TypedReady() { return Shared().typedReady; }
bool Haptics::PlainReady() { return Shared().plainReady; }
bool Haptics::IsMobileDevice() { return Setting("device.mobile"); }

void Haptics::Play(HapticType type) {
  if (TypedReady()) Record(Pulse::Typed(type));
}

// Zero is kDeviceDefault, so Vibrate(0) is raised to 1 to stay distinct from the overload below.
void Haptics::Vibrate(int ms) { Record(Pulse::Plain(std::max(ms, 1))); }
void Haptics::Vibrate() { Record(Pulse::Plain(kDeviceDefault)); }

const std::vector<Haptics::Pulse>& Haptics::Pulses() { return Shared().pulses; }
size_t Haptics::DroppedPulses() { return Shared().dropped; }

void Haptics::ClearPulses() {
  Shared().pulses.clear();
  Shared().dropped = 0;
}

void Haptics::Reset() {
  Shared().typedReady = false;
  Shared().plainReady = false;
  ClearPulses();
}

}  // namespace eng
