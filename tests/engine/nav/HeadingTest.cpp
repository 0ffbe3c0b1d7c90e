// The trig-free heading turn the navigation faces agents with, against the general quaternion
// turn it stands in for.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Math.h"
#include "engine/nav/Heading.h"

namespace {

using engine::Quat;

// Same rotation (a quaternion and its negation are the same turn).
void ExpectSameTurn(Quat got, Quat want, const std::string& what) {
  const engine::Vec3 a = got * engine::kForward, b = want * engine::kForward;
  EXPECT_NEAR(a.x, b.x, 2e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 2e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 2e-5f) << what;
}

void ExpectSameQuat(Quat got, Quat want, const char* what) {
  EXPECT_NEAR(got.w, want.w, 2e-5f) << what;
  EXPECT_NEAR(got.x, want.x, 2e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 2e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 2e-5f) << what;
}

TEST(HeadingTest, FacingMatchesLookRotationAllRoundWithItsSigns) {
  for (int deg = -180; deg <= 180; deg += 5) {
    const float a = static_cast<float>(deg) * 0.017453292519943295f;
    const float x = 3.0f * std::sin(a), z = 3.0f * std::cos(a);
    const Quat want = engine::LookRotation(engine::Vec3(x, 0.0f, z), engine::kUp);
    const Quat got = engine::HeadingAlong(x, z);
    EXPECT_TRUE(engine::IsHeading(got)) << deg;
    ExpectSameQuat(got, want, std::to_string(deg).c_str());
  }
}

TEST(HeadingTest, TurnMatchesRotateTowardsForEveryStartGoalAndLimit) {
  // Limits: none, a frame's worth at two turning speeds, large, just below and at half a turn,
  // and more than a whole turn. Starts include the negated quaternion (same heading, other sign).
  const float limits[] = {0.0f, 2.0f, 9.0f, 90.0f, 179.0f, 180.0f, 540.0f};
  engine::HeadingTurn turn;
  for (float limit : limits) {
    for (int fromDeg = -170; fromDeg <= 180; fromDeg += 35) {
      for (float sign : {1.0f, -1.0f}) {
        const Quat from = engine::AngleAxis(static_cast<float>(fromDeg), engine::kUp) * sign;
        ASSERT_TRUE(engine::IsHeading(from));
        for (int toDeg = -180; toDeg <= 180; toDeg += 15) {
          if ((toDeg - fromDeg + 720) % 360 == 180) continue;  // right behind: either way round is right
          const float a = static_cast<float>(toDeg) * 0.017453292519943295f;
          const engine::Vec3 facing(std::sin(a), 0.0f, std::cos(a));
          const Quat want = engine::RotateTowards(from, engine::LookRotation(facing, engine::kUp), limit);
          const Quat got = turn.Toward(from, engine::HeadingAlong(facing.x, facing.z), limit);
          const std::string what = "limit " + std::to_string(limit) + " from " + std::to_string(fromDeg) + " sign " +
                                   std::to_string(sign) + " to " + std::to_string(toDeg);
          ExpectSameTurn(got, want, what);
          EXPECT_TRUE(engine::IsHeading(got)) << what;
        }
      }
    }
  }
}

}  // namespace
