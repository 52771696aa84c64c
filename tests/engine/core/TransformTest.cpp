#include <gtest/gtest.h>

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
