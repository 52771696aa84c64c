#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/data/FieldVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "engine/scene/GameObject.h"
#include "game/core/Singleton.h"

namespace game {

// The runner merge level's hub: the two object templates, the base lights
// under Grid, the current base holder of each type, and the run's start.
class RunnerMergeGameManager : public Singleton<RunnerMergeGameManager> {
 public:
  ENG_TYPE(RunnerMergeGameManager)
  void VisitFields(eng::FieldVisitor& v) override;
  void VisitOperations(eng::OperationVisitor& v) override;

  // An object from the template named objectName ("ObjectType1" or
  // "ObjectType2") at gatePosition, no rotation, at version objectLevel - 1;
  // none (one error line) for another name or a template without an object.
  eng::GameObject* CreatedObject(const std::string& objectName, int objectLevel, glm::vec3 gatePosition);
  // Bound to the start button: the character starts running, the run camera comes on.
  void StartGameButton();

  eng::TemplateRef ObjectType2;
  eng::TemplateRef ObjectType1;
  eng::Ref<eng::GameObject> Grid;
  eng::Ref<eng::GameObject> currentObjectType1;
  eng::Ref<eng::GameObject> currentObjectType2;
  bool slideActive = false;
  eng::Ref<eng::GameObject> playerCam;
};

}  // namespace game
