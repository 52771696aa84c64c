#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenService.h"
#include "game/core/AudioEvent.h"
#include "game/core/RunnerGameController.h"
#include "game/runner/DoubleGateManager.h"

namespace eng {
class Animator;
}

namespace game {

class PlayerController;

// Spelling of every makeover gate's own buff kind in content.
struct MakeoverBuffNames {
  static constexpr std::string_view names[] = {"Speed", "Duration"};
};

// What the seven makeover gates share: the double-gate membership, the sign,
// the buff, and taking the car and giving it back. The steps and their order
// live here (and in PlayerController's capture and release), so every gate
// centres, holds and frees the car the same way.
class MakeoverGate : public eng::Component {
 public:
  ENG_BASE_TYPE(MakeoverGate)

  std::string speedImage, durationImage;
  bool isDoubleGate = false;
  eng::Ref<DoubleGateManager> doubleGateManager;

 protected:
  enum class Pulse { Soft, Medium };
  using Sound = eng::Ref<AudioEvent> RunnerGameController::*;

  // The buff kind as content numbers it: 0 speed, 1 duration.
  [[nodiscard]] virtual int BuffKind() const = 0;

  // The player's car, when other belongs to it; rivals and projectiles are none.
  [[nodiscard]] static eng::GameObject* CarOf(eng::Collider* other);
  [[nodiscard]] static PlayerController* DriverOf(eng::GameObject* car);

  // On the first frame: a parent with a DoubleGateManager makes this half of a pair.
  void FindDoubleGate();
  // The icon's sprite by buff kind, then the label under it.
  void SetSignIcon(std::string_view iconPath);
  void SetSignText(std::string_view textPath, const std::string& text);
  // "+" and the level, as most gates read.
  static std::string PlusLevel(int level) { return "+" + std::to_string(level); }

  // Raises the car's speed or duration level by n (clamped by the car at its start).
  void ApplyBuff(eng::GameObject* car, int n);
  // Takes the car: the partner gates close, a pulse, the sound (if any), the car
  // is held (slow: at the pit-stop speed) and slides to this gate's x. The
  // returned tween is that slide, for gates that act when it ends.
  eng::Tween CaptureCar(eng::GameObject* car, Pulse pulse, Sound sound, bool slow);
  // Gives the car back; resetSpeed for the gates that slowed it.
  void ReleaseCar(eng::GameObject* car, bool resetSpeed);

  void PlaySound(Sound sound);
  void StopSound(Sound sound);
  // The animator of an object (the gate's own, a hook's), on or off; a missing one is logged.
  void EnableAnimator(eng::GameObject* owner, bool on, std::string_view what);

  // A child at a fixed path, or none with one error line naming what it is.
  [[nodiscard]] eng::GameObject* Child(std::string_view path, std::string_view what) const;
  // One line naming this gate, the field or child and what it means for the pass.
  void ContentError(std::string_view subject, std::string_view problem) const;
  // A copy of a live object (a tire, a canister) placed at a world pose.
  [[nodiscard]] eng::GameObject* CopyLive(eng::GameObject& original, glm::vec3 position, glm::quat rotation,
                                          eng::GameObject* parent);
};

}  // namespace game
