#pragma once
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/ui/Joystick.h"
#include "engine/world/Animator.h"
#include "game/core/FloatVariable.h"
#include "game/modes/arcade_idle/ArcadeIdleResources.h"
#include "game/screens/IdleHudEvents.h"

namespace game {

class GenerateZoneController;

// The arcade idle character: walks by the gameplay screen's idle joystick
// while that screen is shown, carries a stack of items (newest first) on its
// carry point and tells zones when it steps in and out.
class IdlePlayerController : public eng::Component {
 public:
  ENG_TYPE(IdlePlayerController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;
  void OnDestroy() override;

  // The gameplay screen's own event: raising it shows the idle joystick.
  static inline eng::GameEvent<>& OnIdlePlayerActive = IdleHudEvents::OnIdlePlayerActive;

  // Room for one more item.
  [[nodiscard]] bool isAvailableForResource() const;
  void GetResource(eng::GameObject* resource, ArcadeIdleResources* resourcesData);
  // Hands the newest carried item the zone still needs over to it, if any.
  void RequestResource(GenerateZoneController* creationZone);
  void SetGameplayPanelVariable();
  void UnsetGameplayPanelVariable();

  // Whole items only: a capacity of 2.5 carries 2.
  [[nodiscard]] int Capacity() const;

  eng::Ref<eng::Rigidbody> rb;
  eng::Ref<eng::Animator> anim;
  eng::Ref<FloatVariable> playerSpeed;
  eng::Ref<eng::Joystick> joystick;
  eng::Ref<eng::GameObject> collectable;  // kept for content
  bool canPlayerMove = false;
  std::vector<ResourceItem> collectedResources;
  eng::Ref<eng::GameObject> collectedResourceTarget;
  float maxResourceCapacity = 10;
  eng::Ref<eng::GameObject> maxText;

 private:
  void MovePlayer();
  void HandlePlayerAnimations();
  void ResetPlayer();
  void AdjustPositionsOfResources();
  void CheckMaxResources();
  void SetMaxTextPos();
  void PlaceMaxText();

  eng::Connection shownSub_, hideSub_;
};

}  // namespace game
