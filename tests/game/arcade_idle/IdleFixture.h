/*
 * Builds a small arcade idle level from JSON text and lets tests move the character through it.
 * Build() joins the string fields into that JSON when it runs, so a test changes them beforehand.
 * Afterwards the test teleports the character into or out of a zone, lets frames pass with
 * Seconds(), and reads the outcome through the component getters, which look objects up by name in
 * the booted scene.
 */
#pragma once
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "engine/world/Animator.h"
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"
#include "game/modes/arcade_idle/CollectZoneController.h"
#include "game/modes/arcade_idle/GenerateZoneController.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"
#include "tests/game/GameFixture.h"

namespace game::test {

// A flat floor with the character at the origin, a producer of "Wood" ahead
// at z = 5 and a consumer behind at z = -5 (both 2 x 2 trigger boxes), short
// timings: ring 1 s (speed 360), creation 0.5 s, collect 0.2 s. Tests set the
// character's joystick directly or teleport it into a zone.
struct IdleFixture : GameFixture {
  // Extra controller fields, producer and consumer fields (each text starting
  // with a comma); extra root objects (starting with a comma).
  static inline const std::string kTimings =
      R"(, "zoneFillSpeed": 360, "resourceCreationTime": 0.5, "resourceCollectTime": 0.2)";
  // Replacing this whole text also drops kTimings, so a test with its own building targets has to
  // add kTimings again to keep the short timings.
  std::string controllerFields = kTimings + R"(, "buildingTargets": ["Consumer"])";
  // With these defaults a full load of 3 covers the consumer's need of 2 with one left over, and
  // the producer's capacity of 4 is one more than the character can carry.
  std::string playerFields = R"(, "maxResourceCapacity": 3)";
  std::string producerFields = R"(, "totalCapacity": 4)";
  std::string consumerFields = R"(, "neededResources": ["Wood"], "needs": [2])";
  std::string extraObjects;

  void Build() {
    Write("content/g/assets/idle.json", R"({"assets": [
      {"type": "FloatVariable", "name": "PlayerSpeed", "Value": 6},
      {"type": "Material", "name": "Ring", "floatNames": ["_Arc1"], "floatValues": [360]},
      {"type": "ArcadeIdleResources", "name": "Wood", "resourcePrefab": "Log", "resourceString": "Wood",
       "resourceHeight": 0.5, "resourceScale": [1, 1, 1]},
      {"type": "ArcadeIdleResources", "name": "Stone", "resourcePrefab": "Rock", "resourceString": "Stone",
       "resourceHeight": 0.8, "resourceScale": [2, 2, 2]}]})");
    Write("content/g/templates/Log.json", R"({"name": "Log"})");
    Write("content/g/templates/Rock.json", R"({"name": "Rock"})");
    // Starts with a comma because it goes in behind existing objects. The zone boxes cover z 4 to
    // 6 and z -6 to -4 and the character's box z -0.5 to 0.5, so the level starts with neither
    // zone touched.
    const std::string world = R"(,
      {"name": "Player", "components": [
         {"type": "Rigidbody", "useGravity": false},
         {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]},
         {"type": "Animator"},
         {"type": "IdlePlayerController", "playerSpeed": "PlayerSpeed", "collectedResourceTarget": "Player/Carry",
          "maxText": "Player/Max")" +
                              playerFields + R"(}],
       "children": [
         {"name": "Carry", "position": [0, 1, 0.6]},
         {"name": "Max", "active": false, "components": [{"type": "Text", "text": "MAX"}]}]},
      {"name": "Producer", "tag": "Zone", "position": [0, 0, 5], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
         {"type": "CollectZoneController", "zoneSpriteRenderer": "Producer/Ring", "resourceData": "Wood",
          "createdResorucesParent": "Producer/Items", "maxText": "Producer/Max",
          "resourceTextField": "Producer/Name", "initialPosition": [1, 0, 0])" +
                              producerFields + R"(}],
       "children": [
         {"name": "Ring", "components": [{"type": "SpriteRenderer", "material": "Ring"}]},
         {"name": "Items"},
         {"name": "Name", "components": [{"type": "Text"}]},
         {"name": "Max", "active": false, "components": [{"type": "Text", "text": "MAX"}]}]},
      {"name": "Consumer", "tag": "Zone", "position": [0, 0, -5], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
         {"type": "GenerateZoneController", "zoneSpriteRenderer": "Consumer/Ring",
          "creationZoneTarget": "Consumer/Stack", "creationZoneTextField": "Consumer/Label",
          "initialPosition": [0, 0.2, 0])" +
                              consumerFields + R"(}],
       "children": [
         {"name": "Ring", "components": [{"type": "SpriteRenderer", "material": "Ring"}]},
         {"name": "Stack", "position": [2, 0, 0]},
         {"name": "Label", "components": [{"type": "Text"}]}]})" +
                              extraObjects;
    std::string objects =
        LevelObjects(true, "UI/GamePlayPanel", "ArcadeIdleGameController", controllerFields);
    // Inserting before the last ']' appends to the object array, which holds as long as
    // LevelObjects puts no other closing bracket after that array.
    objects.insert(objects.rfind(']'), world);
    MakeGame(2, objects);
    // Drops what the setup logged, so a test that reads the log sees lines from the boot onwards.
    eng::Log::Clear();
    Boot("Level 1");
  }

  IdlePlayerController* Player() const {
    return engine->Find("Player")->GetComponent<IdlePlayerController>();
  }
  CollectZoneController* Producer() const {
    return engine->Find("Producer")->GetComponent<CollectZoneController>();
  }
  // The path lets a test reach a further consumer that it added through extraObjects.
  GenerateZoneController* Consumer(const std::string& path = "Consumer") const {
    return engine->Find(path)->GetComponent<GenerateZoneController>();
  }
  // Puts the character at a world point; contacts change at the next physics step.
  void Teleport(glm::vec3 p) const { engine->Find("Player")->GetTransform().SetPosition(p); }
  void EnterProducer() const { Teleport({0, 0, 5}); }
  void EnterConsumer() const { Teleport({0, 0, -5}); }
  // At x = 5 the character's box spans x 4.5 to 5.5, clear of both zones, which end at x = 1.
  void LeaveZones() const { Teleport({5, 0, 0}); }
  // Rounds to the nearest frame at 60 a second: 0.51 s is 30.6 frames and runs 31. Without the
  // added half, a product just below a whole number would lose a frame.
  void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }
  [[nodiscard]] static float LocalY(const eng::Ref<eng::GameObject>& go) {
    return go->GetTransform().LocalPosition().y;
  }
};

}  // namespace game::test
