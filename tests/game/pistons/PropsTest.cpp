/*
 * Checks the small props around the pistons: a tumbling gear, an effect that waits for the race
 * start, and bubbles left by landing particles. Each scene is written out in full, since it needs
 * just one or two objects. The bubble logic is tested twice, once with collisions passed in by
 * hand and once with particles that really fall on a floor.
 */
#include <gtest/gtest.h>

#include "engine/world/ParticleEffect.h"
#include "game/pistons/ActivateParticle.h"
#include "game/pistons/BubbleController.h"
#include "game/pistons/GearRotateController.h"
#include "game/runner/PlayerController.h"
#include "tests/game/pistons/PistonFixture.h"

namespace {

using game::test::PistonFixture;
struct Props : PistonFixture {
  // The template must exist before Start, because the bubble controllers name it in their JSON.
  Props() { Write("content/common/templates/Bubble.json", R"({"name": "Bubble"})"); }
};

}  // namespace

TEST_F(Props, AGearTumblesWhileEnabledAndRestsWhenDisabled) {
  Start(R"({"name": "Gear", "components": [{"type": "GearRotateController"}]})");
  eng::Transform& t = Go("Gear")->GetTransform();
  Frames(15);
  // A quarter turn about x and y.
  EXPECT_GT(glm::length(t.LocalEulerAngles()), 10);
  EXPECT_TRUE(tweens->IsTweening(t));
  // No frame runs before the next check, so disabling has to stop the tween at once. The five
  // frames after it show that the rotation is back at zero and stays there.
  Go("Gear")->GetComponent<game::GearRotateController>()->SetEnabled(false);
  EXPECT_FALSE(tweens->IsTweening(t));
  Frames(5);
  EXPECT_EQ(t.LocalEulerAngles(), glm::vec3(0));
  Go("Gear")->GetComponent<game::GearRotateController>()->SetEnabled(true);
  Frames(5);
  EXPECT_GT(glm::length(t.LocalEulerAngles()), 1);
}

TEST_F(Props, TheEffectComesOnOnlyWhenTheRaceStarts) {
  Start(R"({"name": "Fx", "components": [{"type": "ActivateParticle"}],
            "children": [{"name": "Sparks", "active": false}]},
           {"name": "Off", "components": [{"type": "ActivateParticle"}],
            "children": [{"name": "Sparks", "active": false}]})");
  // Disabled after Start has run a frame with it enabled, so this covers a component that was
  // active before the race start.
  Go("Off")->GetComponent<game::ActivateParticle>()->SetEnabled(false);
  Frames(10);
  EXPECT_FALSE(Go("Fx/Sparks")->ActiveSelf());
  game::PlayerController::OnRaceStart.Raise();
  EXPECT_TRUE(Go("Fx/Sparks")->ActiveSelf());
  EXPECT_FALSE(Go("Off/Sparks")->ActiveSelf());
}

TEST_F(Props, EveryTenthParticleLandingLeavesABubbleThere) {
  Start(R"({"name": "Foam", "position": [0, 0, 5],
            "components": [{"type": "ParticleEffect"}, {"type": "BubbleController", "bubble": "Bubble"}]})");
  auto* bubbles = Go("Foam")->GetComponent<game::BubbleController>();
  // The x of each landing is its count, so a bubble's position tells which landing left it. Of 25
  // landings the 10th and 20th leave one; the last five are too few for a third.
  for (int i = 1; i <= 25; ++i) bubbles->OnParticleCollision({float(i), 0, 0});
  Frames(1);
  ASSERT_EQ(Go("Foam")->ChildCount(), 2u);
  // Foam stands at z 5 but the bubble is at z 0, so the landing point is taken as a world position
  // and not as an offset from the parent.
  EXPECT_EQ(Go("Foam")->GetChild(0)->GetTransform().Position(), glm::vec3(10, 0, 0));
  EXPECT_EQ(Go("Foam")->GetChild(1)->GetTransform().Position(), glm::vec3(20, 0, 0));
  // glm takes w first, so this is the identity: the bubble is not turned.
  EXPECT_EQ(Go("Foam")->GetChild(1)->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(Props, BubblesComeFromRealParticleCollisions) {
  // Ten particles straight down onto a floor.
  Start(R"({"name": "Foam", "position": [0, 2, 0],
            "components": [{"type": "ParticleEffect", "collision": true, "count": 10, "lifetime": 3,
                            "startSpeed": 0, "gravity": 10},
                           {"type": "BubbleController", "bubble": "Bubble"}]},
           {"name": "Floor", "position": [0, -0.5, 0],
            "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]})");
  Go("Foam")->GetComponent<eng::ParticleEffect>()->Play();
  // Falling 2 units at gravity 10 takes sqrt(0.4), about 0.63 s or 38 frames, so all ten land
  // within the 60 frames and well inside their lifetime of 3 s.
  Frames(60);
  // The particles live on after landing, so a total of exactly 10 also shows that each is counted
  // once.
  EXPECT_EQ(Go("Foam")->GetComponent<game::BubbleController>()->CollisionCount(), 10);
  ASSERT_EQ(Go("Foam")->ChildCount(), 1u);
  // The floor box is 1 high and centred at y -0.5, so its top lies at y 0.
  EXPECT_NEAR(Go("Foam")->GetChild(0)->GetTransform().Position().y, 0, 1e-3f);
}

TEST_F(Props, ABubbleControllerWithoutAnEmitterSaysSo) {
  Start(R"({"name": "Foam", "components": [{"type": "BubbleController", "bubble": "Bubble"}]})");
  EXPECT_EQ(ErrorsMentioning("BubbleController on Foam has no particle effect"), 1) << Errors();
}
