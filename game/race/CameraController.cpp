/*
 * Moves the follow camera on child 1 in answer to two player events, subscribed to while the
 * component is enabled. The race start changes only the offset; the car swap changes the animator
 * state, the offset and the followed object together. Both glide through BlendTargets on the rig,
 * which Rig looks up afresh each time.
 */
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
  raceStartConnection_ = PlayerController::OnRaceStart.Subscribe([this] { RaceStarted(); });
}

void CameraController::OnDisable() {
  changeCamConnection_.Disconnect();
  raceStartConnection_.Disconnect();
}

eng::FollowCamera* CameraController::Rig() const {
  eng::GameObject* cam = gameObject()->GetChild(1);
  return cam ? cam->GetComponent<eng::FollowCamera>() : nullptr;
}

void CameraController::RaceStarted() {
  eng::FollowCamera* follow = Rig();
  // A zero raceOffset means no change of view, so the glide is skipped too.
  if (!follow || raceOffset == glm::vec3(0)) return;
  follow->offset = raceOffset;
  // Blends to the targets it already has, so that only the new offset is glided to.
  follow->BlendTargets(follow->follow.get(), follow->lookAt.get(), raceBlend);
}

void CameraController::ChangeCam(eng::GameObject* obj) {
  if (auto* anim = gameObject()->GetComponent<eng::Animator>())
    anim->Play(kCarCamState);
  else
    eng::Log::Error("CameraController " + gameObject()->Path() + ": no Animator for the \"CarCam\" view");
  if (eng::FollowCamera* follow = Rig()) {
    if (carOffset != glm::vec3(0)) follow->offset = carOffset;
    follow->BlendTargets(obj, obj, swapBlend);
  } else
    eng::Log::Error("CameraController " + gameObject()->Path() +
                    ": child 1 carries no FollowCamera; the camera stays on the old target");
  target = obj;
}

}  // namespace game
