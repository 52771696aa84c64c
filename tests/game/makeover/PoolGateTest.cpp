#include <gmock/gmock.h>

#include "engine/world/MeshRenderer.h"
#include "tests/game/makeover/MakeoverFixture.h"

namespace {

using Pools = game::test::MakeoverFixture;

}  // namespace

TEST_F(Pools, DipTimelineFromEntry) {
  Start(Pool("Pool", 20, R"("currentGateBuffType": "Duration", "textureIndex": 2)"));
  ASSERT_TRUE(DriveIntoGate());
  const float y0 = Car()->GetTransform().LocalPosition().y;
  struct Row {
    double t;
    float sunk;  // local y below the start
    float nose;  // local pitch, degrees
    const char* looks;
    bool held;
    float duration;
  };
  const Row rows[] = {
      {0.25, 0, 5, "", true, 2},         // centred, not yet sinking
      {0.5, 0, 10, "", true, 2},         // the sink starts
      {0.75, 0.3f, 15, "", true, 2},     // nose fully down
      {1.7, 1.44f, 0.75f, "", true, 2},  // almost down, old look
      {1.75, 1.5f, 0, "2", true, 2},     // bottom: the wrap changes
      {2.75, 0, -15, "2", true, 2},      // back up, nose up
      {3.48, 0, -0.4f, "2", true, 2},    // still levelling out
      {3.5, 0, 0, "2", false, 5},        // free, buff textureIndex + 1 = 3
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("t " + std::to_string(r.t));
    At(r.t);
    EXPECT_NEAR(y0 - Car()->GetTransform().LocalPosition().y, r.sunk, 0.02f);
    EXPECT_NEAR(Signed(Car()->GetTransform().LocalEulerAngles().x), r.nose, 0.3f);
    EXPECT_EQ(Looks(), r.looks);
    EXPECT_EQ(Driver().IsHeldByGate(), r.held);
    EXPECT_FLOAT_EQ(Levels().carDurationLevel, r.duration);
  }
  EXPECT_EQ(Driver().lastTextureIndex, 2);
  EXPECT_FLOAT_EQ(Car()->GetTransform().Position().x, 1);
  EXPECT_TRUE(Played("Splash"));
}

TEST_F(Pools, SignSurfaceAndPreviewFollowTheTextureIndex) {
  struct Case {
    int textureIndex;
    const char* text;
    const char* surface;  // material on the pool surface
    int preview;          // the preview shown, -1 none
  };
  const Case cases[] = {{-1, "0", "Mud", -1}, {-3, "-2", "Mud", -1}, {0, "+1", "", 1}, {3, "+4", "", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textureIndex);
    Start(Pool("Pool", 60, R"("textureIndex": )" + std::to_string(c.textureIndex)));
    EXPECT_EQ(SignText("Pool", "Sign/#0/#0"), c.text);
    EXPECT_EQ(SignSprite("Pool", "Sign/#0/#0"), "speed.png");
    eng::Material* m = engine->Find("Pool/Surface")->GetComponent<eng::MeshRenderer>()->GetMaterial(0);
    EXPECT_EQ(m ? m->Name() : std::string(), c.surface);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(engine->Find("Pool/Previews/#" + std::to_string(i))->ActiveSelf(), i == c.preview) << i;
  }
}
