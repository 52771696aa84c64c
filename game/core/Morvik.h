#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Haptics.h"

namespace game {

enum class VibrationState { Soft = 0, Medium = 1, Hard = 2 };

// The small effects many components share: vibrations that respect the
// player's "Vibration" switch, the compact money text (1500 -> "1.5K"), a
// bounce and a shrink-away for scene objects, and a few collection tests.
// No instances; its routine runs on the registered game controller.
class Morvik {
 public:
  Morvik() = delete;

  // Each reads the saved "Vibration" switch on every call and does nothing
  // unless it is "Enabled" (an absent key: no vibration). Then a typed pulse
  // where the device offers them, else a plain vibration on mobile devices.
  static void VibrateSoft();                       // soft impact, or 50 ms
  static void VibrateMedium();                     // medium impact, or 100 ms
  static void VibrateHard();                       // heavy impact, or 100 ms
  static void VibrateThreeTimes();                 // failure pattern, or 100 ms
  static void VibrateAType(eng::HapticType type);  // that pulse, or the device's default vibration

  // Vibrates by vibrationType at once and then once per second of game time
  // while vibrateBool stays true; both are read again every round. Replaces
  // the routine started by an earlier call; run false only stops it. Needs a
  // registered game controller (logged and skipped without one).
  static void VibrationPerSecond(bool run, VibrationState vibrationType);

  // Money and amount labels: "1.5K", "2K", "999.9K", "1M", "1B"; below 1000 the
  // whole number ("999", "-1500") or two decimals ("12.50"). isUI changes nothing.
  [[nodiscard]] static std::string ConvertNumberToString(float number, bool isUI);

  // Kills the object's tweens, sets its local scale to startScale, grows it to
  // startScale x changeAmount over totalTime / 2, then back over totalTime / 2.
  static void ObjectBounce(eng::GameObject* bounceObject, glm::vec3 startScale, float totalTime,
                           float changeAmount);
  // Shrinks the local scale to 0.001 over time, then deactivates the object
  // (and, if shouldDestroy, logs that and destroys it). Showing it again needs
  // its scale restored by the caller. Without a tween service both effects
  // jump to their end state.
  static void ObjectScaleToZero(eng::GameObject* scaleObject, float time, bool shouldDestroy,
                                bool shouldKillTweens);

  template <class Seq, class T>
  [[nodiscard]] static bool Contains(const Seq& array, const T& member) {
    for (const auto& e : array)
      if (e == member) return true;
    return false;
  }
  // One log line per element, in order.
  template <class Seq>
  static void PrintArray(const Seq& array) {
    for (const auto& e : array) eng::Log::Info(Text(e));
  }
  // Some element closer than 0.00001 to tmpVector (squared distance below 1e-10).
  [[nodiscard]] static bool Vector3Contains(const std::vector<glm::vec3>& tmpArray, glm::vec3 tmpVector);
  [[nodiscard]] static bool Vector2Contains(const std::vector<glm::vec3>& tmpArray, glm::vec3 tmpVector);

  // The per-second routine keeps going while this is true.
  static inline bool vibrateBool = false;

 private:
  static eng::Routine VibrationRoutine();
  template <class T>
  static std::string Text(const T& e) {
    if constexpr (std::is_floating_point_v<T>)
      return eng::NumberFormat::General(e);
    else if constexpr (std::is_integral_v<T>)
      return std::to_string(e);
    else
      return std::string(std::string_view(e));
  }

  // One wait object for every round of the per-second routine.
  static inline const eng::WaitSeconds secondForVibration{1.0};
  static inline eng::RoutineId vibrationCoroutine = 0;
  static inline VibrationState currentVibrationType = VibrationState::Soft;
};

}  // namespace game
