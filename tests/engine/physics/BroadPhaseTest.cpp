#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/RandomCollider.h"

namespace eng::test {
namespace {

using Pair = std::pair<int, int>;

// Keeps the set of pairs in contact from what the dispatch says.
class PairLog : public Component {
 public:
  ENG_TYPE(PairLog)
  PairLog(int index, std::set<Pair>* live, int* mistakes) : index_(index), live_(live), mistakes_(mistakes) {}
  void OnTriggerEnter(Collider* other) override { live_->insert(Key(other)); }
  void OnTriggerStay(Collider* other) override {
    if (!live_->count(Key(other))) ++*mistakes_;  // lasting without a beginning
  }
  void OnTriggerExit(Collider* other) override { live_->erase(Key(other)); }

 private:
  Pair Key(Collider* other) const {
    const int o = std::stoi(other->gameObject()->Name());
    return {std::min(index_, o), std::max(index_, o)};
  }
  int index_;
  std::set<Pair>* live_;
  int* mistakes_;
};

// A seeded field of turned boxes and spheres, shuffled between steps (small
// moves and a few long jumps), must give exactly the pairs that testing every
// pair gives, step after step. Run once spread along z and once along x, so
// the sweep changes axis midway; and with none, a few or most of the
// colliders resting in each step (a different few each time), since resting
// ones are swept only against the others and their pairs carried over.
TEST(BroadPhase, SameContactsAsTestingEveryPair) {
  struct Case {
    int spreadAxis;
    int resting;  // in ten
  };
  for (const Case& k : {Case{2, 0}, Case{0, 0}, Case{2, 1}, Case{0, 1}, Case{2, 9}, Case{0, 9}}) {
    const int spreadAxis = k.spreadAxis;
    SCOPED_TRACE((spreadAxis == 2 ? "spread along z, " : "spread along x, then z, ") +
                 std::to_string(k.resting) + " in ten resting");
    std::set<Pair> live;
    int mistakes = 0;
    Engine engine;
    PhysicsWorld physics(engine);
    std::mt19937 rng(1234 + spreadAxis);
    std::uniform_real_distribution<float> across(-5, 5), along(0, 150), size(0.3f, 3), angle(0, 360),
        nudge(-1, 1);
    std::vector<Collider*> all;
    auto place = [&](int i) {
      glm::vec3 p{across(rng), across(rng) * 0.2f, across(rng)};
      p[spreadAxis] = along(rng);
      all[size_t(i)]->transform().SetPosition(p);
    };
    for (int i = 0; i < 300; ++i) {
      GameObject* go = engine.CreateObject(std::to_string(i));
      go->GetTransform().SetEulerAngles({angle(rng), angle(rng), angle(rng)});
      Collider* c = eng::test::AddRandomCollider(go, i % 4 == 0, rng, size);
      c->isTrigger = i % 3 != 1;  // some solid: they only meet triggers
      go->AddComponent<PairLog>(i, &live, &mistakes);
      all.push_back(c);
      place(i);
    }
    size_t most = 0;
    for (int step = 0; step < 12; ++step) {
      if (step == 6 && spreadAxis == 0)
        for (Collider* c : all) {  // the field turns to run along z
          glm::vec3 p = c->transform().Position();
          std::swap(p.x, p.z);
          c->transform().SetPosition(p);
        }
      for (size_t i = 0; i < all.size(); ++i) {
        if (int((i + size_t(step)) % 10) < k.resting) continue;
        if (i % 37 == size_t(step)) {
          place(int(i));
        } else {
          glm::vec3 p = all[i]->transform().Position() + glm::vec3(nudge(rng), 0, nudge(rng)) * 0.7f;
          all[i]->transform().SetPosition(p);
        }
      }
      engine.Step(kStep);
      std::set<Pair> expected;
      for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
          if ((all[i]->isTrigger || all[j]->isTrigger) &&
              PhysicsWorld::Overlaps(all[i]->WorldShape(), all[j]->WorldShape()))
            expected.insert({int(i), int(j)});
      ASSERT_EQ(live, expected) << "step " << step;
      most = std::max(most, expected.size());
    }
    EXPECT_EQ(mistakes, 0);
    EXPECT_GT(most, 40u);  // a field with real traffic
  }
}

// Counts the contacts between two objects, each once (the lower-numbered side
// counts), for objects that carry more than one collider.
class PairCount : public Component {
 public:
  ENG_TYPE(PairCount)
  PairCount(int index, std::map<Pair, int>* live, int* mistakes)
      : index_(index), live_(live), mistakes_(mistakes) {}
  void OnTriggerEnter(Collider* other) override {
    if (Mine(other)) ++(*live_)[Key(other)];
  }
  void OnTriggerStay(Collider* other) override {
    if (Mine(other) && (*live_)[Key(other)] <= 0) ++*mistakes_;  // lasting without a beginning
  }
  void OnTriggerExit(Collider* other) override {
    if (Mine(other) && --(*live_)[Key(other)] == 0) live_->erase(Key(other));
  }

 private:
  // A pair within one object would count too (and must never come).
  [[nodiscard]] bool Mine(Collider* other) const { return index_ <= std::stoi(other->gameObject()->Name()); }
  [[nodiscard]] Pair Key(Collider* other) const { return {index_, std::stoi(other->gameObject()->Name())}; }
  int index_;
  std::map<Pair, int>* live_;
  int* mistakes_;
};

// Colliders of one object, or under one rigid body, never pair, however
// packed: a crowd of twins (two colliders on one object) and kinematic bodies
// with two overlapping parts, among single triggers and solids, must give
// exactly the contacts that testing every pair by the rule gives. With none
// and with most of them resting, since resting ones are swept apart.
TEST(BroadPhase, OneObjectOrOneBodyNeverPairsInACrowd) {
  for (const int resting : {0, 9}) {
    SCOPED_TRACE(std::to_string(resting) + " in ten resting");
    std::map<Pair, int> live;
    int mistakes = 0;
    Engine engine;
    PhysicsWorld physics(engine);
    std::mt19937 rng(77 + resting);
    std::uniform_real_distribution<float> across(-3, 3), along(0, 40), size(0.5f, 2.5f), angle(0, 90),
        nudge(-1, 1);
    struct Part {
      Collider* collider;
      GameObject* mover;  // what the field moves: the object, or its body's
      const GameObject* object;
      const Rigidbody* body;
    };
    std::vector<Part> parts;
    int names = 0;
    auto listened = [&](GameObject* parent) {
      GameObject* go = engine.CreateObject(std::to_string(names));
      if (parent) go->SetParent(parent);
      go->AddComponent<PairCount>(names++, &live, &mistakes);
      return go;
    };
    for (int g = 0; g < 160; ++g) {
      const int kind = g % 4;  // a single, a twin, a body of two parts, a single solid
      GameObject* root = kind == 2 ? engine.CreateObject("body") : listened(nullptr);
      root->GetTransform().SetPosition({across(rng), across(rng) * 0.2f, along(rng)});
      root->GetTransform().SetEulerAngles({0, g % 3 == 0 ? angle(rng) : 0.0f, 0});
      Rigidbody* body = nullptr;
      if (kind == 2) {
        body = root->AddComponent<Rigidbody>();
        body->isKinematic = true;
      }
      const int count = kind == 1 || kind == 2 ? 2 : 1;
      for (int c = 0; c < count; ++c) {
        GameObject* holder = kind == 2 ? listened(root) : root;
        if (kind == 2) holder->GetTransform().SetLocalPosition({0, 0, 0.3f * float(c)});
        Collider* collider = AddRandomCollider(holder, (g + c) % 3 == 0, rng, size);
        collider->isTrigger = kind != 3;
        parts.push_back({collider, root, holder, body});
      }
    }
    size_t most = 0, shared = 0;
    for (int step = 0; step < 10; ++step) {
      for (size_t i = 0; i < parts.size(); ++i) {
        if (int((i + size_t(step)) % 10) < resting || (i > 0 && parts[i].mover == parts[i - 1].mover))
          continue;
        Transform& t = parts[i].mover->GetTransform();
        t.SetPosition(t.Position() + glm::vec3(nudge(rng), 0, nudge(rng)) * 0.5f);
      }
      engine.Step(kStep);
      std::map<Pair, int> expected;
      for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
          const Part &a = parts[i], &b = parts[j];
          if (!(a.collider->isTrigger || b.collider->isTrigger) ||
              !PhysicsWorld::Overlaps(a.collider->WorldShape(), b.collider->WorldShape()))
            continue;
          if (a.object == b.object || (a.body && a.body == b.body)) {
            ++shared;
            continue;
          }
          const int na = std::stoi(a.object->Name()), nb = std::stoi(b.object->Name());
          ++expected[{std::min(na, nb), std::max(na, nb)}];
        }
      ASSERT_EQ(live, expected) << "step " << step;
      most = std::max(most, expected.size());
    }
    EXPECT_EQ(mistakes, 0);
    EXPECT_GT(most, 100u);    // a crowd
    EXPECT_GT(shared, 500u);  // with plenty of pairs that must not count
  }
}

}  // namespace
}  // namespace eng::test
