// The quick turn the navigation faces agents with gives RotateTowards' answer bit for bit,
// including limits right at the angle between the rotations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Math.h"
#include "engine/nav/Heading.h"

namespace {

using engine::Quat;

bool SameBits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

TEST(HeadingTest, LookingAlongTheGroundIsLookRotationBitForBit) {
  // Every direction round the circle at several lengths, the axes with both signs of zero, and
  // lengths down to where LookRotation gives up.
  int checked = 0;
  auto check = [&](float x, float z) {
    const Quat want = engine::LookRotation(engine::Vec3(x, 0.0f, z), engine::kUp);
    const Quat got = engine::LookAlongGround(x, z);
    EXPECT_TRUE(SameBits(got, want)) << x << ", " << z;
    ++checked;
  };
  for (int i = 0; i < 20000; ++i) {
    const float a = static_cast<float>(i) * (6.2831853f / 20000.0f);
    for (float len : {1e-4f, 0.37f, 1.0f, 3.5f, 250.0f}) check(len * std::sin(a), len * std::cos(a));
  }
  for (float x : {0.0f, -0.0f, 1.0f, -1.0f, 2e-6f})
    for (float z : {0.0f, -0.0f, 1.0f, -1.0f, 2e-6f}) check(x, z);
  EXPECT_EQ(checked, 100025);
}

TEST(HeadingTest, TurnIsRotateTowardsBitForBit) {
  // Limits: negative, none, tiny, a frame's worth at two turning speeds, exactly the angles the
  // goals below lie at (the border), large, half a turn and more than a whole turn.
  const float limits[] = {-5.0f, 0.0f, 0.01f, 2.0f, 9.0f, 15.0f, 30.0f, 90.0f, 179.0f, 180.0f, 540.0f};
  // Starts: headings (and one negated: the same turn, other sign) and a tilted rotation.
  const Quat starts[] = {
      engine::AngleAxis(0.0f, engine::kUp),
      engine::AngleAxis(75.0f, engine::kUp),
      -engine::AngleAxis(-140.0f, engine::kUp),
      engine::Euler(engine::Vec3(20.0f, 35.0f, -10.0f)),
  };
  engine::HeadingTurn turn;
  int quick = 0;
  for (float limit : limits) {
    for (const Quat& from : starts) {
      for (int toDeg = -180; toDeg <= 180; toDeg += 15) {
        const float a = static_cast<float>(toDeg) * 0.017453292519943295f;
        const Quat to = engine::LookRotation(engine::Vec3(std::sin(a), 0.0f, std::cos(a)), engine::kUp);
        const Quat want = engine::RotateTowards(from, to, limit);
        const Quat got = turn.Toward(from, to, limit);
        EXPECT_TRUE(SameBits(got, want)) << "limit " << limit << " goal " << toDeg << " from " << from.w << ","
                                         << from.x << "," << from.y << "," << from.z;
        quick += SameBits(got, to) ? 1 : 0;
      }
    }
  }
  EXPECT_GT(quick, 0);
}

}  // namespace
