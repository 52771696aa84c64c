#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

TEST(Transform, EulerReadsBackInZeroTo360) {
  struct Case {
    glm::vec3 in, out;
  };
  const Case cases[] = {{{0, -10, 0}, {0, 350, 0}},
                        {{30, 45, 60}, {30, 45, 60}},
                        {{0, 360, 0}, {0, 0, 0}},
                        {{-30, 0, -5}, {330, 0, 355}}};
  for (const auto& c : cases) {
    const glm::vec3 e = eng::Transform::ToEuler(eng::Transform::FromEuler(c.in));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.out[i], 1e-3) << i;
  }
}

TEST(Transform, RollThenPitchThenYaw) {
  // Yaw 90 turns forward (+z) to +x; a pitch applied before it tilts forward down first.
  const glm::quat q = eng::Transform::FromEuler({90, 90, 0});
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.y, -1, 1e-5);
  const glm::vec3 r = q * glm::vec3(1, 0, 0);
  EXPECT_NEAR(r.z, -1, 1e-5);
}

// Turns about fewer than three axes skip work for the others; the quaternion
// must still be glm's, bit for bit (the sign of a zero included), or poses
// written every frame would read as changed and saved poses drift.
TEST(Transform, EulerWithZeroAnglesIsTheFullProductToTheBit) {
  const glm::vec3 cases[] = {{0, 0, 0},           {-0.0f, 0, 0}, {0, -0.0f, 0}, {0, 0, -0.0f},
                             {0, 0, 90},          {0, 180, 0},   {-45, 0, 0},   {0, 30, -0.0f},
                             {-0.0f, -0.0f, 270}, {10, 20, 30},  {1e-4f, 0, 0}, {0, -1e-30f, 0}};
  for (const glm::vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
    const glm::vec3 r = glm::radians(e);
    const glm::quat full = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    const glm::quat q = eng::Transform::FromEuler(e);
    EXPECT_EQ(std::memcmp(&q, &full, sizeof q), 0)
        << q.w << " " << q.x << " " << q.y << " " << q.z << " vs " << full.w << " " << full.x << " " << full.y
        << " " << full.z;
  }
}

TEST(Transform, LookRotationFacesTheDirectionUpright) {
  struct Case {
    glm::vec3 direction;
    glm::vec3 yawPitch;  // Euler angles the rotation reads back as (no roll)
  };
  const Case cases[] = {{{0, 0, 1}, {0, 0, 0}},
                        {{1, 0, 0}, {0, 90, 0}},
                        {{0, 0, -3}, {0, 180, 0}},
                        {{-1, 0, 1}, {0, 315, 0}},
                        {{0, -1, 1}, {45, 0, 0}}};
  for (const auto& c : cases) {
    const glm::quat q = eng::Transform::LookRotation(c.direction);
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(forward, glm::normalize(c.direction)), 1, 1e-5);
    // Right stays level: the up axis is kept.
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0, 1e-5);
    EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0);
    const glm::vec3 e = eng::Transform::ToEuler(q);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.yawPitch[i], 1e-2) << i;
  }
  // No direction, or straight up: still a valid rotation.
  EXPECT_EQ(eng::Transform::LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0));
  const glm::quat up = eng::Transform::LookRotation(glm::vec3(0, 2, 0));
  EXPECT_NEAR(glm::dot(up * glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)), 1, 1e-5);
}

// The world matrix is kept between edits: every edit up the chain must show
// in it, and only the edited subtree reads as changed since the last mark.
TEST(Transform, KeptWorldPoseFollowsEditsUpTheChain) {
  struct Edit {
    const char* name;
    std::function<void(eng::GameObject& root, eng::GameObject& mid, eng::GameObject& other)> apply;
    bool leafChanges;
  };
  const Edit edits[] = {
      {"root moves",
       [](auto& root, auto&, auto&) {
         root.GetTransform().SetLocalPosition({1, 2, 3});
       },
       true},
      {"mid turns",
       [](auto&, auto& mid, auto&) {
         mid.GetTransform().SetLocalEulerAngles({0, 90, 0});
       },
       true},
      {"root stretches",
       [](auto& root, auto&, auto&) {
         root.GetTransform().SetLocalScale({2, 1, 1});
       },
       true},
      {"mid gets a new parent", [](auto&, auto& mid, auto& other) { mid.SetParent(&other, false); }, true},
      {"mid leaves its parent", [](auto&, auto& mid, auto&) { mid.SetParent(nullptr, false); }, true},
      {"the same pose written again",
       [](auto& root, auto& mid, auto&) {
         root.GetTransform().SetLocalPosition(root.GetTransform().LocalPosition());
         mid.GetTransform().SetLocalScale(mid.GetTransform().LocalScale());
       },
       false},
      {"only a sibling moves",
       [](auto&, auto&, auto& other) {
         other.GetTransform().SetLocalPosition({0, 9, 0});
       },
       false},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    eng::Engine engine;
    eng::GameObject* root = engine.CreateObject("Root");
    eng::GameObject* mid = engine.CreateObject("Mid", root);
    eng::GameObject* leaf = engine.CreateObject("Leaf", mid);
    eng::GameObject* other = engine.CreateObject("Other");
    root->GetTransform().SetLocalPosition({5, 0, 0});
    mid->GetTransform().SetLocalEulerAngles({0, 0, 30});
    leaf->GetTransform().SetLocalPosition({0, 1, 0});
    other->GetTransform().SetLocalPosition({0, 0, -4});
    (void)leaf->GetTransform().WorldMatrix();  // kept from here on
    const uint64_t mark = engine.MarkPoses();
    e.apply(*root, *mid, *other);
    glm::mat4 composed = leaf->GetTransform().LocalMatrix();
    for (eng::GameObject* g = leaf->Parent(); g; g = g->Parent())
      composed = g->GetTransform().LocalMatrix() * composed;
    EXPECT_EQ(leaf->GetTransform().WorldMatrix(), composed);
    EXPECT_EQ(leaf->GetTransform().Position(), glm::vec3(composed[3]));
    EXPECT_EQ(leaf->GetTransform().ChangeStamp() > mark, e.leafChanges);
  }
}
