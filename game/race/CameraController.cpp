#include "game/race/CameraController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Animator.h"
#include "engine/world/FollowCamera.h"
#include "game/runner/PlayerController.h"

namespace game {

void CameraController::OnEnable() {
  changeCamConnection_ =
      PlayerController::OnChangeCam.Subscribe([this](eng::GameObject* obj) { ChangeCam(obj); });
}

void CameraController::OnDisable() { changeCamConnection_.Disconnect(); }

void CameraController::ChangeCam(eng::GameObject* obj) {
  if (auto* anim = gameObject()->GetComponent<eng::Animator>())
    anim->Play(kCarCamState);
  else
    eng::Log::Error("CameraController " + gameObject()->Path() + ": no Animator for the \"CarCam\" view");
  eng::GameObject* cam = gameObject()->GetChild(1);
  auto* follow = cam ? cam->GetComponent<eng::FollowCamera>() : nullptr;
  if (follow)
    follow->SetTargets(obj, obj);
  else
    eng::Log::Error("CameraController " + gameObject()->Path() +
                    ": child 1 carries no FollowCamera; the camera stays on the old target");
  target = obj;
}

}  // namespace game
