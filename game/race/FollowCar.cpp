/*
 * Each frame copies the car's x onto this object and leaves y and z alone. The camera change event
 * replaces the car; while there is none, the object stays put.
 */
#include "game/race/FollowCar.h"

#include "engine/scene/GameObject.h"
#include "game/runner/PlayerController.h"

namespace game {

void FollowCar::OnEnable() {
  changeCamConnection_ =
      PlayerController::OnChangeCam.Subscribe([this](eng::GameObject* obj) { ChangeCam(obj); });
}

void FollowCar::OnDisable() { changeCamConnection_.Disconnect(); }

void FollowCar::ChangeCam(eng::GameObject* obj) { car = obj; }

void FollowCar::Update() {
  eng::GameObject* c = car.get();
  if (!c) return;
  eng::Transform& t = transform();
  glm::vec3 p = t.Position();
  p.x = c->GetTransform().Position().x;
  t.SetPosition(p);
}

}  // namespace game
