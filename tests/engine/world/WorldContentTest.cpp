/*
 * Loads designer-style JSON into a live Engine and checks that component fields, references
 * between objects and enum names arrive as written, then steps the engine to see the loaded parts
 * work together. The fixture registers the engine's types, reads assets before the scene that
 * names them, and finishes the built objects. Bad input is judged through the shared Log: an
 * unknown constraint name is reported and left out, while an unknown enum value stops the load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/world/Animator.h"
#include "engine/world/FollowCamera.h"
#include "engine/world/SplineFollower.h"

namespace eng {
namespace {

using ::testing::HasSubstr;

// The order of the members matters: content refers to registry and physics to engine, so each is
// declared after what it uses and is destroyed before it.
struct WorldContent : ::testing::Test {
  TypeRegistry registry;
  Content content{registry};
  Engine engine;
  PhysicsWorld physics{engine};
  WorldContent() {
    Log::SetEcho(false);
    // The log is shared by the whole process, so lines left by an earlier test would upset the
    // error counts and the checks on the last line.
    Log::Clear();
    RegisterEngineTypes(registry);
  }
  // Returns false at the first stage that fails, and then no object is finished. FinishBuild runs
  // only once the whole scene is built.
  bool Load(const char* assets, const char* scene) {
    if (!content.AddAssetsJson(nlohmann::json::parse(assets), "clips.json")) return false;
    std::vector<GameObject*> roots;
    if (!content.BuildSceneJson(engine, nlohmann::json::parse(scene), "Level 1.json", roots)) return false;
    for (GameObject* r : roots) engine.FinishBuild(r);
    return true;
  }
};

// A level's track, follower, trigger, body, camera rig and animated gate,
// written the way a designer writes them.
TEST_F(WorldContent, TrackPhysicsAndAnimationLoadFromContent) {
  // The streamed message is evaluated only on failure, so a successful load with an empty log does
  // not call back().
  ASSERT_TRUE(Load(R"({"assets": [
      {"type": "AnimationClip", "name": "CarCamMove", "length": 2, "loop": true,
       "trackPaths": ["Cam"], "trackProperties": ["localPosition"], "trackKeyCounts": [2],
       "trackTimes": [0, 2], "trackKeys": [[0, 0, 0], [0, 4, 0]],
       "eventTimes": [1], "eventNames": ["Halfway"]}]})",
                   R"({"scene": "Level 1", "objects": [
      {"name": "Track", "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 200], [5, 0, 400]]}]},
      {"name": "Follower", "components": [
         {"type": "SplineFollower", "spline": "Track", "followSpeed": 8, "startFraction": 0.25, "offset": [0, 0.5]}],
       "children": [{"name": "Player", "tag": "Player", "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 3], "center": [0, 1, 0]},
         {"type": "Rigidbody", "useGravity": false, "isKinematic": true,
          "constraints": ["FreezePositionY", "FreezeRotation"]}]}]},
      {"name": "Coin", "position": [0, 0, 60], "components": [{"type": "SphereCollider", "radius": 0.75}]},
      {"name": "Rig", "components": [
         {"type": "Animator", "states": ["Idle", "CarCam"], "clips": [null, "CarCamMove"],
          "transitions": ["Idle -> CarCam when Swap"]}],
       "children": [{"name": "Cam", "components": [
         {"type": "FollowCamera", "follow": "Follower/Player", "lookAt": "Follower/Player",
          "offset": [0, 3, -6], "offsetSpace": "World", "positionDamping": 0}]}]}]})"))
      << Log::Formatted().back();
  engine.Step(0.02f);

  auto* follower = engine.Find("Follower")->GetComponent<SplineFollower>();
  EXPECT_EQ(follower->spline.get(), engine.Find("Track")->GetComponent<Spline>());
  EXPECT_FLOAT_EQ(follower->followSpeed, 8);
  // One step of 0.02 s at speed 8 adds 0.16 units to the starting quarter. Fractions are
  // multiplied by the length so that the tolerance is a distance.
  EXPECT_NEAR(follower->GetPercent() * follower->spline->Length(), 0.25 * follower->spline->Length() + 0.16,
              1e-3);
  auto* box = engine.Find("Follower/Player")->GetComponent<BoxCollider>();
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->size, glm::vec3(1, 2, 3));
  EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
  auto* body = engine.Find("Follower/Player")->GetComponent<Rigidbody>();
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // The collider is listed before the body in the content, so the link must not depend on
  // component order.
  EXPECT_EQ(box->attachedRigidbody(), body);
  EXPECT_FLOAT_EQ(engine.Find("Coin")->GetComponent<SphereCollider>()->radius, 0.75f);
  auto* cam = engine.Find("Rig/Cam")->GetComponent<FollowCamera>();
  EXPECT_EQ(cam->offsetSpace, OffsetSpace::World);
  EXPECT_EQ(cam->follow.get(), engine.Find("Follower/Player"));

  // A ray down the track finds the coin; the rig's state machine runs on its parameter.
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 300, hit));
  EXPECT_EQ(hit.gameObject()->Name(), "Coin");
  auto* anim = engine.Find("Rig")->GetComponent<Animator>();
  EXPECT_EQ(anim->CurrentState(), "Idle");
  // Swap is the parameter named in the transition text "Idle -> CarCam when Swap"; the state is
  // read again after another step.
  anim->SetBool("Swap", true);
  engine.Step(0.02f);
  EXPECT_EQ(anim->CurrentState(), "CarCam");
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(WorldContent, ConstraintNamesReadAndWriteBack) {
  const RigidbodyConstraints all[] = {
      RigidbodyConstraints::None, RigidbodyConstraints::FreezeAll,
      RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation,
      RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
          RigidbodyConstraints::FreezeRotationY};
  for (RigidbodyConstraints c : all)
    EXPECT_EQ(Rigidbody::ParseConstraints(Rigidbody::ConstraintNames(c)), c) << static_cast<int>(c);
  // The rotation axes come back as one group name, and it is listed before the position although
  // the flags were combined the other way round.
  EXPECT_EQ(Rigidbody::ConstraintNames(RigidbodyConstraints::FreezePositionY |
                                       RigidbodyConstraints::FreezeRotation),
            (std::vector<std::string>{"FreezeRotation", "FreezePositionY"}));

  ASSERT_TRUE(Load(R"({"assets": []})", R"({"scene": "Level 1", "objects": [
      {"name": "Crate", "components": [{"type": "Rigidbody", "constraints": ["FreezeRotationY", "FreezeHeight"]}]}]})"));
  EXPECT_EQ(engine.Find("Crate")->GetComponent<Rigidbody>()->constraints,
            RigidbodyConstraints::FreezeRotationY);
  ASSERT_EQ(Log::ErrorCount(), 1);
  EXPECT_THAT(Log::Lines().back().text, HasSubstr("Rigidbody on Crate: unknown constraint \"FreezeHeight\""));
}

TEST_F(WorldContent, BadFieldsStopTheLoadNamingThem) {
  EXPECT_FALSE(Load(R"({"assets": []})", R"({"scene": "Level 1", "objects": [
      {"name": "Rig", "components": [{"type": "FollowCamera", "offsetSpace": "Screen"}]}]})"));
  // The last line logged must name the field and, in the next check, list the values it accepts.
  EXPECT_THAT(Log::Lines().back().text, HasSubstr("offsetSpace"));
  EXPECT_THAT(Log::Lines().back().text, HasSubstr("Target, World"));
}

}  // namespace
}  // namespace eng
