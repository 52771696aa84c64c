/*
 * Implements the shared effects: vibrations gated by a saved setting, compact number labels,
 * tweened scaling and vector lookups. The fixed pulses go through Pulse, which tests the setting
 * and picks a typed or a plain vibration, and the repeating routine calls those same pulses. That
 * routine's state is static, so all callers share one routine and one vibration type. The scale
 * effects ask for the tween service on each call and apply an end state directly when there is
 * none.
 */
#include "game/core/Morvik.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/tween/TweenService.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"

namespace game {
namespace {

// Also false while no engine is current, so the vibration calls are then silent.
bool VibrationEnabled() {
  eng::Engine* e = eng::Engine::Current();
  return e && e->GetStore().GetString(Data::Vibration) == Data::Enabled;
}

void Pulse(eng::HapticType typed, int plainMs) {
  if (!VibrationEnabled()) return;
  if (eng::Haptics::TypedReady())
    eng::Haptics::Play(typed);
  else if (eng::Haptics::IsMobileDevice())
    eng::Haptics::Vibrate(plainMs);
}

// Unity-style approximate equality, which decides between "12" and "12.50".
bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 near 1000. The tiny second term keeps
  // it above zero, so that 0 still equals 0 under the strict comparison.
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

eng::TweenService* Tweens() {
  eng::TweenService* t = eng::TweenService::Current();
  // Static, so a missing service is logged once per run and not on every effect.
  static bool reported = false;
  if (!t && !reported) {
    eng::Log::Error("Morvik: no tween service is running; bounce and shrink effects jump to their end");
    reported = true;
  }
  return t;
}

void FinishScaleToZero(eng::GameObject* go, bool shouldDestroy) {
  go->SetActive(false);
  if (!shouldDestroy) return;
  eng::Log::Info("Object " + go->Name() + " is destroyed using ObjectScaleToZero()");
  go->GetEngine().Destroy(go);
}

}  // namespace

void Morvik::VibrateSoft() { Pulse(eng::HapticType::SoftImpact, 50); }
void Morvik::VibrateMedium() { Pulse(eng::HapticType::MediumImpact, 100); }
void Morvik::VibrateHard() { Pulse(eng::HapticType::HeavyImpact, 100); }
void Morvik::VibrateThreeTimes() { Pulse(eng::HapticType::Failure, 100); }

// Does not use Pulse because its fallback is the device's default vibration, which has no length
// in milliseconds.
void Morvik::VibrateAType(eng::HapticType type) {
  if (!VibrationEnabled()) return;
  if (eng::Haptics::TypedReady())
    eng::Haptics::Play(type);
  else if (eng::Haptics::IsMobileDevice())
    eng::Haptics::Vibrate();
}

void Morvik::VibrationPerSecond(bool run, VibrationState vibrationType) {
  // Both values are set before the routine starts because its loop reads them. With run false a
  // routine is still started, but its first loop test fails and it ends without a pulse.
  vibrateBool = run;
  currentVibrationType = vibrationType;
  if (vibrationCoroutine) {
    // It may have ended with an earlier controller; ids are never reused, so this is harmless.
    if (auto* e = eng::Engine::Current()) e->StopRoutine(vibrationCoroutine);
    vibrationCoroutine = 0;
  }
  GameController* host = GameController::instance.get();
  if (!host) {
    eng::Log::Error("Morvik.VibrationPerSecond: no game controller to run the vibration routine on");
    return;
  }
  vibrationCoroutine = host->StartRoutine(VibrationRoutine());
}

eng::Routine Morvik::VibrationRoutine() {
  while (vibrateBool) {
    switch (currentVibrationType) {
      case VibrationState::Soft:
        VibrateSoft();
        break;
      case VibrationState::Medium:
        VibrateMedium();
        break;
      case VibrationState::Hard:
        VibrateHard();
        break;
    }
    // Clearing vibrateBool directly therefore ends the routine only when the current wait is over,
    // up to a second later.
    co_await secondForVibration;
  }
}

std::string Morvik::ConvertNumberToString(float number, bool /*isUI*/) {
  const char* suffix = nullptr;
  float v = number;
  // The largest unit is tested first: 1500000 becomes 1.5 with "M" before the thousands test is
  // reached. Negative numbers fail all three tests and get no suffix.
  if (number >= 1000000000.0f) {
    v = number / 1000000000.0f;
    suffix = "B";
  } else if (number >= 1000000.0f) {
    v = number / 1000000.0f;
    suffix = "M";
  } else if (number >= 1000.0f) {
    v = number / 1000.0f;
    suffix = "K";
  }
  if (suffix) {
    std::string text = eng::NumberFormat::Format("{0:0.0}", v) + suffix;
    // "2.0K" -> "2K": the ".0" just before the one-letter suffix goes.
    if (text.find(".0") != std::string::npos) text.erase(text.size() - 3, 2);
    return text;
  }
  // The rounded value only selects the format; the number itself is printed. For 12.5 the nearest
  // whole number is 12, which is not close enough, so two decimals are shown.
  const float r = std::nearbyint(number);
  return eng::NumberFormat::Format(Approximately(number, r) ? "{0:0}" : "{0:0.00}", number);
}

void Morvik::ObjectBounce(eng::GameObject* bounceObject, glm::vec3 startScale, float totalTime,
                          float changeAmount) {
  if (!bounceObject) {
    eng::Log::Error("Morvik.ObjectBounce: no object to bounce");
    return;
  }
  eng::TweenService* tweens = Tweens();
  // Earlier tweens must go before the scale is set, or an unfinished bounce would keep overwriting
  // startScale. Repeated bounces so start from the same size and do not add up.
  if (tweens) tweens->KillAll(bounceObject);
  bounceObject->GetTransform().SetLocalScale(startScale);
  if (!tweens) return;
  const float half = totalTime / 2;
  // The way back starts when the way out completes, so a kill stops both.
  tweens->Scale(bounceObject->GetTransform(), startScale * changeAmount, half)
      .OnComplete([bounceObject, startScale, half] {
        if (auto* t = eng::TweenService::Current()) t->Scale(bounceObject->GetTransform(), startScale, half);
      });
}

void Morvik::ObjectScaleToZero(eng::GameObject* scaleObject, float time, bool shouldDestroy,
                               bool shouldKillTweens) {
  if (!scaleObject) {
    eng::Log::Error("Morvik.ObjectScaleToZero: no object to shrink");
    return;
  }
  constexpr glm::vec3 kGone(0.001f);
  eng::TweenService* tweens = Tweens();
  if (!tweens) {
    scaleObject->GetTransform().SetLocalScale(kGone);
    FinishScaleToZero(scaleObject, shouldDestroy);
    return;
  }
  // A caller that passes false keeps the object's other tweens running during the shrink.
  if (shouldKillTweens) tweens->KillAll(scaleObject);
  // Deactivation and destruction hang on completion, so killing this tween early leaves the object
  // active and in the scene.
  tweens->Scale(scaleObject->GetTransform(), kGone, time).OnComplete([scaleObject, shouldDestroy] {
    FinishScaleToZero(scaleObject, shouldDestroy);
  });
}

bool Morvik::Vector3Contains(const std::vector<glm::vec3>& tmpArray, glm::vec3 tmpVector) {
  for (const glm::vec3& p : tmpArray) {
    const glm::vec3 d = p - tmpVector;
    // Comparing the squared distance avoids a square root, and the small tolerance absorbs float
    // rounding that an exact comparison would reject.
    if (glm::dot(d, d) < 1e-10f) return true;
  }
  return false;
}

// Compares z as well, since it forwards to the three-component test.
bool Morvik::Vector2Contains(const std::vector<glm::vec3>& tmpArray, glm::vec3 tmpVector) {
  return Vector3Contains(tmpArray, tmpVector);
}

}  // namespace game
