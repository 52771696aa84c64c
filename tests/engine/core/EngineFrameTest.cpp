#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/engine/core/Probe.h"

using eng::test::Probe;
using ::testing::ElementsAre;

namespace {
constexpr float kDt = 0.02f;  // one fixed step per frame keeps the order easy to read
}

TEST(EngineFrame, CallsEachStepInFrameOrder) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  eng::Engine engine;
  engine.CreateObject("a")->AddComponent<Probe>(&log, "a");
  engine.Step(kDt);
  engine.Step(kDt);
  EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update",
                               "a:LateUpdate", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST(EngineFrame, ComponentCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  eng::Engine engine;
  auto* a = engine.CreateObject("a")->AddComponent<Probe>(&log, "a");
  bool made = false;
  a->onUpdate = [&] {
    if (made) return;
    made = true;
    engine.CreateObject("b")->AddComponent<Probe>(&log, "b");
  };
  engine.Step(kDt);
  engine.Step(kDt);
  // b is created inside a's Update: creation + enable at once, no Update that frame,
  // its first-frame step at the start of the next frame, before its first Update.
  EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "b:Awake",
                               "b:OnEnable", "a:LateUpdate", "b:Start", "a:FixedUpdate", "b:FixedUpdate",
                               "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"));
}

TEST(EngineFrame, InactiveObjectRunsCreationOnlyWhenFirstActivated) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  eng::Engine engine;
  eng::GameObject* parent = engine.CreateObject("parent");
  parent->SetActive(false);
  eng::GameObject* child = engine.CreateObject("child", parent);
  child->AddComponent<Probe>(&log, "c");
  engine.Step(kDt);
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  EXPECT_THAT(log, ElementsAre("c:Awake", "c:OnEnable"));
  log.clear();
  parent->SetActive(false);  // disable runs at once, for the whole subtree
  EXPECT_THAT(log, ElementsAre("c:OnDisable"));
  log.clear();
  parent->SetActive(true);  // creation never runs twice
  EXPECT_THAT(log, ElementsAre("c:OnEnable"));
}

TEST(EngineFrame, DestroyTakesEffectAtTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  eng::Engine engine;
  eng::GameObject* victim = engine.CreateObject("victim");
  victim->AddComponent<Probe>(&log, "v");
  eng::GameObject* child = engine.CreateObject("child", victim);
  eng::Ref<eng::GameObject> ref(child);
  auto* killer = engine.CreateObject("killer")->AddComponent<Probe>();
  killer->onUpdate = [&] { engine.Destroy(victim); };
  engine.Step(kDt);
  // Still updated in the frame of the Destroy call (it comes first), then disabled and destroyed.
  EXPECT_THAT(log, ElementsAre("v:Awake", "v:OnEnable", "v:Start", "v:FixedUpdate", "v:Update",
                               "v:LateUpdate", "v:OnDisable", "v:OnDestroy"));
  EXPECT_FALSE(ref);  // children go with their parent; refs read none
  EXPECT_EQ(engine.Find("victim"), nullptr);
}

TEST(EngineFrame, DestroyedComponentLeavesItsObject) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  eng::Engine engine;
  eng::GameObject* go = engine.CreateObject("go");
  auto* p = go->AddComponent<Probe>(&log, "p");
  eng::Ref<Probe> ref(p);
  engine.Destroy(p);
  EXPECT_TRUE(ref);  // not before the end of the frame
  engine.Step(kDt);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(engine.Find("go"), go);
}

TEST(EngineFrame, ApplicationPauseReachesEnabledComponentsOnly) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  eng::Engine engine;
  engine.CreateObject("on")->AddComponent<Probe>(&log, "on");
  auto* off = engine.CreateObject("off")->AddComponent<Probe>(&log, "off");
  off->SetEnabled(false);
  log.clear();
  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  EXPECT_THAT(log, ElementsAre("on:Pause", "on:Resume"));
}

TEST(EngineFrame, FixedStepsFollowGameTime) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  eng::Engine engine;
  engine.CreateObject("a")->AddComponent<Probe>(&log, "a");
  for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), 50);  // one second of 0.02 s steps
  log.clear();
  engine.GetTime().timeScale = 0;
  for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:Update"), 10);
}

TEST(EngineFrame, PathsAndChildIndices) {
  eng::Engine engine;
  eng::GameObject* ui = engine.CreateObject("UI");
  eng::GameObject* a = engine.CreateObject("A", ui);
  eng::GameObject* b = engine.CreateObject("B", ui);
  eng::GameObject* b0 = engine.CreateObject("Deep", b);
  EXPECT_EQ(b0->Path(), "UI/B/Deep");
  EXPECT_EQ(engine.Find("UI/B/Deep"), b0);
  EXPECT_EQ(ui->Find("#1/#0"), b0);
  EXPECT_EQ(ui->Find("#0"), a);
  EXPECT_EQ(ui->Find("."), ui);
  EXPECT_EQ(ui->Find("#7"), nullptr);
  EXPECT_EQ(engine.Find("UI/Nope"), nullptr);
}

TEST(EngineFrame, ReparentingKeepsTheWorldPose) {
  eng::Engine engine;
  eng::GameObject* parent = engine.CreateObject("parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  eng::GameObject* go = engine.CreateObject("go");
  go->GetTransform().SetPosition({1, 2, 3});
  go->SetParent(parent);
  const glm::vec3 p = go->GetTransform().Position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(go->GetTransform().LocalEulerAngles().y, 270, 1e-3);  // local yaw -90 reads as 270
}

TEST(EngineFrame, ParentAndChildDestroyedInOneFrameAreTornDownOnce) {
  std::vector<std::string> log;
  eng::Engine engine;
  eng::GameObject* parent = engine.CreateObject("parent");
  parent->AddComponent<Probe>(&log, "p");
  eng::GameObject* child = engine.CreateObject("child", parent);
  child->AddComponent<Probe>(&log, "c");
  engine.Step(kDt);
  log.clear();
  engine.Destroy(child->GetComponent<Probe>());
  engine.Destroy(parent);
  engine.Destroy(child);
  engine.Step(kDt);
  EXPECT_EQ(std::count(log.begin(), log.end(), "c:OnDestroy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:OnDestroy"), 1);
  EXPECT_TRUE(engine.Roots().empty());
}
