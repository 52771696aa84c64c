#include "game/modes/merge_gate/MergeGatePilot.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"
#include "game/core/QaCommands.h"
#include "game/modes/merge_gate/AddGateUpgradeButtonController.h"
#include "game/modes/merge_gate/MergeAreaController.h"
#include "game/modes/merge_gate/MergeGateController.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"

namespace game {
namespace {

constexpr int kDragFrames = 10;  // a drag from press to release
constexpr int kRest = 20;        // frames after a move: the seat or merge lands
constexpr int kLaneVersion = 2;  // version three and up goes out to the track

}  // namespace

void MergeGatePilot::Move(glm::vec2 from, glm::vec2 to, int frames) {
  from_ = from;
  to_ = to;
  moveFrames_ = frames;
  moveFrame_ = 0;
}

void MergeGatePilot::Tick(eng::Engine& engine) {
  eng::Input& in = engine.GetInput();
  if (moveFrame_ >= 0) {
    // A drag arrives two frames before it lets go: the drop goes where the last held frame found.
    const float t = moveFrames_ > 2 ? std::min(1.0f, float(moveFrame_) / float(moveFrames_ - 2)) : 1.0f;
    const glm::vec2 at = from_ + (to_ - from_) * t;
    if (moveFrame_ == 0)
      in.QueuePointerDown(at);
    else if (moveFrame_ < moveFrames_)
      in.QueuePointerMove(at);
    else
      in.QueuePointerUp(at);
    if (++moveFrame_ > moveFrames_) {
      moveFrame_ = -1;
      wait_ = kRest;
    }
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  const std::string screen = CurrentScreenKind();
  if (screen == "StartPanel") {
    auto* start = PanelManager::GetPanel<StartPanel>();
    const std::optional<glm::vec2> at =
        start && start->startGameButton ? eng::UiSystem::ScreenCentreOf(start->startGameButton->gameObject())
                                        : std::nullopt;
    if (at) Move(*at, *at, 1);
  } else if (screen == "GamePlayPanel") {
    Plan(engine);
  }
}

void MergeGatePilot::Plan(eng::Engine& engine) {
  MergeAreaController* area = MergeAreaController::instance.get();
  const eng::Camera* cam = eng::Camera::Main();
  if (!area || !cam) return;
  const auto screenOf = [&](const MergeHolder& h) {
    return glm::vec2(cam->WorldToScreenPoint(h.transform().Position()));
  };
  // Gates that can be lifted, by version, in holder order (the grid's, then the lanes'); free lanes.
  std::map<int, std::vector<MergeHolder*>> byVersion;
  std::vector<MergeHolder*> freeLanes;
  for (const auto& h : area->holders) {
    if (!h) continue;
    if (h->GetHolderType() == HolderType::inGame && h->IsHolderAvailable()) freeLanes.push_back(h.get());
    eng::GameObject* gate = h->GetCurrentObject();
    auto* g = gate ? gate->GetComponent<MergeGateController>() : nullptr;
    if (g && g->CanBePickedUp()) byVersion[g->GetAvailableVersion()].push_back(h.get());
  }
  // Equal gates: the newest onto the oldest, or onto the one out on a lane.
  for (auto& [version, on] : byVersion) {
    if (version + 1 >= MergeGateController::kVersions || on.size() < 2) continue;
    MergeHolder* onto = on.front();
    for (MergeHolder* h : on)
      if (h->GetHolderType() == HolderType::inGame) onto = h;
    MergeHolder* from = on.back() != onto ? on.back() : on[on.size() - 2];
    return Move(screenOf(*from), screenOf(*onto), kDragFrames);
  }
  for (auto it = byVersion.rbegin(); it != byVersion.rend() && !freeLanes.empty(); ++it)
    for (MergeHolder* h : it->second)
      if (it->first >= kLaneVersion && h->GetHolderType() == HolderType::mergeArea)
        return Move(screenOf(*h), screenOf(*freeLanes.front()), kDragFrames);
  auto* buy = engine.FindObjectOfType<AddGateUpgradeButtonController>();
  auto* button = buy ? buy->gameObject()->GetComponent<eng::Button>() : nullptr;
  if (button && button->IsInteractable())
    if (const std::optional<glm::vec2> at = eng::UiSystem::ScreenCentreOf(buy->gameObject()))
      return Move(*at, *at, 1);
  wait_ = kRest;  // nothing to do: look again later
}

}  // namespace game
