/*
 * Registers the scene's merge area, announces when its holders are ready, and turns a press on a
 * base holder into an unequip. Once the holders are collected, their names are checked and the
 * event is raised, which makes the buy buttons check their availability. The name check only logs,
 * so a bad scene still runs.
 */
#include "game/modes/runner_merge/RunnerMergeAreaController.h"

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/modes/runner_merge/RunnerHolderController.h"
#include "game/modes/runner_merge/RunnerHolderRecord.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"

namespace game {

void RunnerMergeAreaController::Awake() {
  // A scene singleton, as the other mode controllers are (this base is a MergeArea, not a Singleton).
  if (instance) {
    GetEngine().Destroy(this);
    return;
  }
  instance = this;
}

void RunnerMergeAreaController::OnHoldersCollected() {
  // Set before the event is raised, so a listener that asks HoldersCollected already gets true.
  collected_ = true;
  CheckHolderNames();
  RunnerMergeAreaControllerInstantiated.Raise();
}

void RunnerMergeAreaController::CheckHolderNames() const {
  const RunnerMergeGameManager* manager = RunnerMergeGameManager::instance.get();
  const eng::GameObject* grid = manager ? manager->Grid.get() : nullptr;
  const std::string scene = " (scene \"" + GetEngine().ActiveSceneName() + "\")";
  std::map<std::string, const eng::GameObject*> first;  // name -> the first holder of that name
  // emplace keeps the first holder of a name, so a later one with that name is reported against
  // it. The loop below uses the same filter, so its first.at always finds an entry.
  for (const auto& h : holders)
    if (h && h->gameObject()->GetComponent<RunnerHolderController>())
      first.emplace(h->gameObject()->Name(), h->gameObject());
  for (const auto& h : holders) {
    if (!h || !h->gameObject()->GetComponent<RunnerHolderController>()) continue;
    const eng::GameObject* go = h->gameObject();
    const std::string& name = go->Name();
    const std::string at = "Runner merge holder \"" + go->Path() + "\"";
    if (first.at(name) != go)
      eng::Log::Error(at + ": \"" + first.at(name)->Path() + "\" has the same name; both save under it" +
                      scene);
    // With holders "01" and "010", the base mark of "01" is saved under "010", which is also the
    // contents key of the other holder.
    if (!name.empty() && name.back() == '0') {
      const auto owner = first.find(name.substr(0, name.size() - 1));
      if (owner != first.end())
        eng::Log::Error(at + ": the name is the base mark key of \"" + owner->second->Path() +
                        "\" (its name + \"0\")" + scene);
    }
    // In-game holders are left out, as base marks and their lights are used on merge-area holders.
    if (h->GetHolderType() == HolderType::mergeArea) {
      const std::string fault = RunnerHolderRecord::LightFault(grid, name);
      if (!fault.empty()) eng::Log::Error(at + ": " + fault + scene);
    }
    // First frames run in scene order: a holder after this one rebuilds its
    // saved object only after the buy buttons' first availability check.
    if (h->CreationOrder() > CreationOrder())
      eng::Log::Error(at + ": comes after the area controller \"" + gameObject()->Path() +
                      "\"; its saved object comes back after the first availability check" + scene);
  }
}

void RunnerMergeAreaController::OnHolderPressed(MergeHolder& holder) {
  auto* h = holder.gameObject()->GetComponent<RunnerHolderController>();
  // The holder type is tested first, because GetBaseHolder also switches the light.
  if (h && h->GetHolderType() == HolderType::mergeArea && h->GetBaseHolder()) h->Back2theArea();
}

}  // namespace game
