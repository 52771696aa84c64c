#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// The device's typed haptic pulses.
enum class HapticType { SoftImpact, MediumImpact, HeavyImpact, Failure };

// The haptics service: typed pulses where the device offers them, plain
// vibrations of some milliseconds otherwise. A static service (the game's
// helpers call it from anywhere); its device facts come from the running
// engine's settings:
//   "device.mobile"        the device can vibrate (desktop: false)
//   "device.typed_haptics" the device offers typed pulses (false; so is the
//                          shipped Android target)
// Every pulse asked for is recorded in order (the first kCapacity of them, in
// fixed memory), which is all a desktop or headless run does with them.
class Haptics {
 public:
  static constexpr size_t kCapacity = 1024;
  static constexpr int kDeviceDefault = 0;  // Pulse::milliseconds of the device's own default length

  struct Pulse {
    bool typed = false;
    HapticType type = HapticType::SoftImpact;  // when typed
    int milliseconds = 0;                      // when plain
    bool operator==(const Pulse&) const = default;
    [[nodiscard]] static Pulse Typed(HapticType t) { return {true, t, 0}; }
    [[nodiscard]] static Pulse Plain(int ms) { return {false, HapticType::SoftImpact, ms}; }
  };

  // Brings up the typed pulses (typed) or the plain vibration (!typed). The
  // typed ones are usable afterwards only if the device offers them.
  static void Initialize(bool typed);
  [[nodiscard]] static bool TypedReady();
  [[nodiscard]] static bool PlainReady();
  [[nodiscard]] static bool IsMobileDevice();

  // A typed pulse; ignored (not recorded) unless TypedReady().
  static void Play(HapticType type);
  // A plain vibration of ms milliseconds (at least 1), or of the device's
  // default length. Plays even before Initialize(false): a pulse is never lost
  // to the start-up order.
  static void Vibrate(int ms);
  static void Vibrate();

  [[nodiscard]] static const std::vector<Pulse>& Pulses();
  [[nodiscard]] static size_t DroppedPulses();
  static void ClearPulses();
  // As at process start: nothing initialised, nothing recorded.
  static void Reset();
};

}  // namespace eng
