/*
 * Sets up a small physics scene for a test and records the contact calls heard in it. A test
 * places named boxes and balls, attaches listeners that append to one shared log, runs fixed steps
 * and compares the log with the calls it expects. The log keeps growing across steps, so a test
 * that checks a single step clears it first.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace eng::test {

// Writes "me:Enter:other" (Stay, Exit) for every contact call it hears; the
// hooks let a test act from inside the dispatch.
class ContactLog : public Component {
 public:
  ENG_TYPE(ContactLog)
  explicit ContactLog(std::vector<std::string>* log = nullptr) : log_(log) {}
  void OnTriggerEnter(Collider* other) override {
    // Recorded before the hook runs, so a hook that destroys or disables the other side still
    // leaves this line in the log.
    Rec("Enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider* other) override { Rec("Stay", other); }
  void OnTriggerExit(Collider* other) override {
    Rec("Exit", other);
    if (onExit) onExit(other);
  }
  std::function<void(Collider*)> onEnter, onExit;

 private:
  void Rec(const char* what, Collider* other) {
    if (log_) log_->push_back(gameObject()->Name() + ":" + what + ":" + other->gameObject()->Name());
  }
  std::vector<std::string>* log_;
};

constexpr float kStep = 0.02f;  // one fixed step per frame

struct PhysicsFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the engine
  // Declared before physics, which is built from it. Members die in reverse order: the world, then
  // the engine, then the log.
  Engine engine;
  PhysicsWorld physics{engine};

  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1), bool trigger = true,
                  GameObject* parent = nullptr) {
    GameObject* go = engine.CreateObject(name, parent);
    go->GetTransform().SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return go;
  }
  GameObject* Ball(const std::string& name, glm::vec3 pos, float radius = 0.5f, bool trigger = true) {
    GameObject* go = engine.CreateObject(name);
    go->GetTransform().SetPosition(pos);
    auto* s = go->AddComponent<SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    return go;
  }
  // Adds another listener on each call, so an object given two logs every contact twice.
  ContactLog* Listen(GameObject* go) { return go->AddComponent<ContactLog>(&log); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kStep);
  }
};

}  // namespace eng::test
