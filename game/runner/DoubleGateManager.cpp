#include "game/runner/DoubleGateManager.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"

namespace game {

void DoubleGateManager::Start() {
  Gates.clear();
  for (eng::GameObject* child : gameObject()->Children()) Gates.emplace_back(child);
}

void DoubleGateManager::DeactivateGates(eng::GameObject* chosenGate) {
  // A gate taken before our first frame must still close its neighbours.
  if (Gates.empty()) Start();
  for (auto& gate : Gates) {
    if (!gate || gate.get() == chosenGate) continue;
    if (auto* box = gate->GetComponent<eng::BoxCollider>()) box->SetEnabled(false);
  }
}

}  // namespace game
