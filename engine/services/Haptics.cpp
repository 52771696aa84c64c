#include "engine/services/Haptics.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {
namespace {

struct HapticsState {
  HapticsState() { pulses.reserve(Haptics::kCapacity); }
  bool typedReady = false;
  bool plainReady = false;
  std::vector<Haptics::Pulse> pulses;
  size_t dropped = 0;
};

HapticsState& State() {
  static HapticsState state;
  return state;
}

bool Setting(const char* key) {
  Engine* e = Engine::Current();
  return e && e->GetSettings().GetBool(key, false);
}

void Record(const Haptics::Pulse& p) {
  auto& s = State();
  if (s.pulses.size() < Haptics::kCapacity)
    s.pulses.push_back(p);
  else
    ++s.dropped;
}

}  // namespace

void Haptics::Initialize(bool typed) {
  if (typed)
    State().typedReady = Setting("device.typed_haptics");
  else
    State().plainReady = true;
}

bool Haptics::TypedReady() { return State().typedReady; }
bool Haptics::PlainReady() { return State().plainReady; }
bool Haptics::IsMobileDevice() { return Setting("device.mobile"); }

void Haptics::Play(HapticType type) {
  if (TypedReady()) Record(Pulse::Typed(type));
}

void Haptics::Vibrate(int ms) { Record(Pulse::Plain(std::max(ms, 1))); }
void Haptics::Vibrate() { Record(Pulse::Plain(kDeviceDefault)); }

const std::vector<Haptics::Pulse>& Haptics::Pulses() { return State().pulses; }
size_t Haptics::DroppedPulses() { return State().dropped; }

void Haptics::ClearPulses() {
  State().pulses.clear();
  State().dropped = 0;
}

void Haptics::Reset() {
  State().typedReady = false;
  State().plainReady = false;
  ClearPulses();
}

}  // namespace eng
