#pragma once
#include "engine/core/Routine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenService.h"
#include "engine/world/SpriteRenderer.h"

namespace game {

// A floor zone the idle character walks into (tag "Zone", a trigger volume).
// Its ring ("_Arc1" of the ring sprite's own material) runs down while the
// character stands in it; at empty the zone's behaviour routine starts.
// Leaving at any point stops both and fills the ring again.
class ZoneController : public eng::Component {
 public:
  ENG_BASE_TYPE(ZoneController)
  void VisitFields(eng::FieldVisitor& v) override;

  static constexpr float kFullRing = 360;

  // The zone's work while the character is in it, given the character's component.
  virtual eng::Routine BehaviourCoroutine(eng::Component* monoBehaviour) = 0;
  virtual void TriggerEnterWithPlayer(eng::Component* monoBehaviour);
  virtual void TriggerExitWithPlayer();

  // The ring's angle now (full without a ring material).
  [[nodiscard]] float Ring() const;
  [[nodiscard]] bool BehaviourRunning() const { return gateCoroutine != 0; }

  bool isZoneEnabled = false;
  eng::Ref<eng::GameObject> detectedPlayer;
  eng::Ref<eng::SpriteRenderer> zoneSpriteRenderer;
  eng::Tween gateTween;
  eng::RoutineId gateCoroutine = 0;

 protected:
  void SetRing(float angle);

 private:
  void StartBehaviour();
  eng::Ref<eng::Component> player_;  // the component given on entry
};

}  // namespace game
