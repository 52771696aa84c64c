// The paint booth stand-in: a body driven through a PaintStamp's trigger volume
// takes its colour on the slots its PaintableSurface lists, and keeps it.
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
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/PaintStamp.h"
#include "engine/world/PaintableSurface.h"

namespace eng {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

constexpr float kStep = 0.02f;  // one fixed step per frame
const glm::vec4 kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// A booth at the origin 2 deep along z, and a car (solid box under a kinematic
// body) whose "Body" child has no collider: paint slots 0 and 2, glass in 1.
struct PaintPass : ::testing::Test {
  TypeRegistry registry;
  Content content{registry};
  Engine engine;
  PhysicsWorld physics{engine};
  GameObject* car = nullptr;
  MeshRenderer* body = nullptr;
  PaintStamp* stamp = nullptr;

  PaintPass() {
    Log::SetEcho(false);
    Log::Clear();
    RegisterEngineTypes(registry);
    engine.SetSceneSource(&content);
    EXPECT_TRUE(content.AddAssetsJson(json::parse(R"({"assets": [
        {"type": "Material", "name": "CarPaint"}, {"type": "Material", "name": "Glass", "color": [0, 1, 1, 0.5]}]})"),
                                      "materials.json"));
    std::vector<GameObject*> roots;
    EXPECT_TRUE(content.BuildSceneJson(engine, json::parse(R"({"scene": "Booth", "objects": [
        {"name": "Booth", "components": [
          {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 2]},
          {"type": "PaintStamp", "color": [1, 0, 0, 1]}]},
        {"name": "Car", "position": [0, 0, -5], "components": [
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
          {"type": "BoxCollider", "size": [1, 1, 2]}],
         "children": [{"name": "Body", "components": [
          {"type": "MeshRenderer", "materials": ["CarPaint", "Glass", "CarPaint"]},
          {"type": "PaintableSurface", "slots": [0, 2]}]}]}]})"),
                                       "booth.json", roots))
        << Log::Lines().back().text;
    for (auto* r : roots) engine.FinishBuild(r);
    car = engine.Find("Car");
    body = engine.Find("Car/Body")->GetComponent<MeshRenderer>();
    stamp = engine.Find("Booth")->GetComponent<PaintStamp>();
    engine.Step(kStep);
  }
  ~PaintPass() override { Log::SetEcho(true); }

  Material* Shared(const char* name) const { return content.GetAsset<Material>(name); }
  // Drives the car to z in steps of 0.25, one physics step each.
  void DriveTo(float z) {
    float at = car->GetTransform().Position().z;
    const float dir = z > at ? 0.25f : -0.25f;
    while (std::abs(z - at) > 1e-4f) {
      at += dir;
      car->GetTransform().SetPosition({0, 0, at});
      engine.Step(kStep);
    }
  }
};

TEST_F(PaintPass, ABodyDrivenThroughTakesTheColourOnItsSlotsAndKeepsIt) {
  ASSERT_TRUE(car && body && stamp);
  struct Row {
    float z;
    glm::vec4 paint;  // slots 0 and 2
  };
  // The car is 2 long, the booth 2 deep: faces meet at z = -2.
  const Row rows[] = {{-3, kWhite}, {-2.25f, kWhite}, {-2, kRed}, {0, kRed}, {2, kRed}, {6, kRed}};
  for (const Row& r : rows) {
    DriveTo(r.z);
    SCOPED_TRACE("z " + std::to_string(r.z));
    EXPECT_EQ(body->GetMaterial(0)->color, r.paint);
    EXPECT_EQ(body->GetMaterial(2)->color, r.paint);
  }
  // Instances only: the shared paint and the unlisted glass slot stay as they were.
  EXPECT_NE(body->GetMaterial(0), Shared("CarPaint"));
  EXPECT_NE(body->GetMaterial(0), body->GetMaterial(2));
  EXPECT_EQ(Shared("CarPaint")->color, kWhite);
  EXPECT_EQ(body->GetMaterial(1), Shared("Glass"));
  EXPECT_EQ(Shared("Glass")->color, glm::vec4(0, 1, 1, 0.5f));
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(PaintPass, ASecondPassAfterAColourChangePaintsTheSecondColour) {
  DriveTo(6);
  ASSERT_EQ(body->GetMaterial(0)->color, kRed);
  stamp->color = kBlue;
  EXPECT_EQ(body->GetMaterial(0)->color, kRed);  // not until the body is inside
  DriveTo(-6);
  EXPECT_EQ(body->GetMaterial(0)->color, kBlue);
  EXPECT_EQ(body->GetMaterial(2)->color, kBlue);
  EXPECT_EQ(Shared("CarPaint")->color, kWhite);
}

// Which surfaces count as inside: the touching collider's rigid body, or the
// collider's own object without one, and everything under it.
TEST(PaintStampReach, PaintsTheSurfacesOfTheTouchingBody) {
  enum class Hull { Root, Surface, Sibling };  // where the car's collider sits
  struct Case {
    const char* what;
    bool body;  // a rigid body on the car root
    Hull hull;
    bool surfaceOn;  // the PaintableSurface switched on
    bool besideCar;  // the surface sits on a root beside the car, not under it
    bool painted;
  };
  const Case cases[] = {
      {"child without collider, body's collider on the root", true, Hull::Root, true, false, true},
      {"child without collider, body's collider on another child", true, Hull::Sibling, true, false, true},
      {"surface object with its own collider, no body", false, Hull::Surface, true, false, true},
      {"another child's collider, no body", false, Hull::Sibling, true, false, false},
      {"surface switched off", true, Hull::Root, false, false, false},
      {"surface on an object beside the car", false, Hull::Root, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Material shared;
    Engine engine;
    PhysicsWorld physics(engine);
    GameObject* booth = engine.CreateObject("Booth");
    auto* volume = booth->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {4, 4, 2};
    booth->AddComponent<PaintStamp>()->color = kRed;
    GameObject* car = engine.CreateObject("Car");
    car->GetTransform().SetPosition({0, 0, -5});
    if (c.body) car->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* painted = engine.CreateObject("Body", c.besideCar ? nullptr : car);
    GameObject* hull = c.hull == Hull::Root      ? car
                       : c.hull == Hull::Surface ? painted
                                                 : engine.CreateObject("Hull", car);
    hull->AddComponent<BoxCollider>();
    auto* mesh = painted->AddComponent<MeshRenderer>();
    mesh->materials = {&shared};
    painted->AddComponent<PaintableSurface>()->slots = {0};
    painted->GetComponent<PaintableSurface>()->SetEnabled(c.surfaceOn);
    for (float z = -5; z <= 5; z += 0.5f) {
      car->GetTransform().SetPosition({0, 0, z});
      engine.Step(kStep);
    }
    EXPECT_EQ(mesh->GetMaterial(0)->color, c.painted ? kRed : kWhite);
    EXPECT_EQ(shared.color, kWhite);
  }
}

TEST(PaintStampReach, ASlotWithoutAMaterialIsReportedOnceAndTheRestArePainted) {
  Log::SetEcho(false);
  Log::Clear();
  Material shared;
  Engine engine;
  PhysicsWorld physics(engine);
  GameObject* booth = engine.CreateObject("Booth");
  booth->AddComponent<BoxCollider>()->isTrigger = true;
  booth->AddComponent<PaintStamp>()->color = kRed;
  GameObject* car = engine.CreateObject("Car");
  car->GetTransform().SetPosition({0, 0, 3});
  car->AddComponent<BoxCollider>();
  auto* mesh = car->AddComponent<MeshRenderer>();
  mesh->materials = {&shared};
  car->AddComponent<PaintableSurface>()->slots = {0, 4, -1};
  for (float z = 3; z >= -3; z -= 0.5f) {
    car->GetTransform().SetPosition({0, 0, z});
    engine.Step(kStep);
  }
  EXPECT_EQ(mesh->GetMaterial(0)->color, kRed);
  ASSERT_EQ(Log::ErrorCount(), 1);
  EXPECT_THAT(Log::Lines().back().text, HasSubstr("\"Car\""));
  EXPECT_THAT(Log::Lines().back().text, HasSubstr("slot 4"));
  Log::SetEcho(true);
}

}  // namespace
}  // namespace eng
