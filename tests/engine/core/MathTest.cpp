// The world's conventions and the vector helpers, against tables of cases.

#include <gtest/gtest.h>

#include "engine/core/Format.h"
#include "engine/core/Math.h"

using namespace engine;

namespace {

// Compares each component on its own with an absolute tolerance, since rotating a vector leaves
// small rounding errors.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, PositiveYawTurnsForwardTowardTheRight) {
  // Angles are in degrees, and a positive yaw carries forward to the right.
  ExpectNear(Euler(0, 90, 0) * kForward, kRight);
  ExpectNear(Euler(-90, 0, 0) * kForward, kUp);  // pitch -90 points straight up
  ExpectNear(Euler(90, 0, 0) * kUp, kForward);   // 90 about x lays an upright object flat
  ExpectNear(Euler(0, 180, 0) * kForward, -kForward);
}

TEST(MathTest, SignedAngleSigns) {
  struct Case {
    Vec3 from, to;
    float expected;
  };
  // Seen about kUp, forward to right is positive and right to forward negative. A zero vector on
  // either side gives 0 rather than an undefined angle.
  const Case cases[] = {
      {kForward, kRight, 90.0f},        {kForward, -kRight, -90.0f}, {kForward, kForward, 0.0f},
      {kForward, Vec3(1, 0, 1), 45.0f}, {Vec3(0), kRight, 0.0f},     {kForward, Vec3(0), 0.0f},
      {kRight, kForward, -90.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(SignedAngle(c.from, c.to, kUp), c.expected, 1e-3f);
}

TEST(MathTest, EulerRoundTrips) {
  const Vec3 cases[] = {{0, 0, 0},    {30, 0, 0},     {0, 45, 0},   {0, 0, 60},
                        {10, 20, 30}, {350, 200, 10}, {-100, 0, 0}, {80, 270, 0}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(FormatVec3(e));
    Quat q = Euler(e);
    Vec3 back = ToEuler(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Compares rotations, not angles, because several triples can describe the same rotation:
    // {-100, 0, 0} cannot come back as it went in, since results lie in [0, 360).
    EXPECT_LT(Angle(Euler(back), q), 1e-2f);
  }
  // -30 reads back as -30 + 360 = 330.
  ExpectNear(ToEuler(Euler(-30, 0, 0)), {330, 0, 0}, 1e-2f);  // x read as a value in [0, 360)
}

TEST(MathTest, RotateTowardsIsExactOnceInReach) {
  Quat from = kIdentity, to = Euler(0, 90, 0);
  Quat half = RotateTowards(from, to, 45.0f);
  EXPECT_NEAR(Angle(half, Euler(0, 45, 0)), 0.0f, 1e-2f);
  // The 45 degrees that remain are just within the step, so the result must equal the target
  // exactly, without rounding left over.
  Quat done = RotateTowards(half, to, 45.0f);
  EXPECT_EQ(done, to);
  EXPECT_EQ(RotateTowards(to, to, 0.0f), to);
}

TEST(MathTest, MoveTowardsLandsOnTheTargetWhenCloserThanTheStep) {
  // One unit is left and the step is 2, so it lands on the target instead of passing it. In the
  // next case 10 are left, so it moves 2.
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(0, 0, 1), 2.0f), Vec3(0, 0, 1));
  ExpectNear(MoveTowards(Vec3(0), Vec3(0, 0, 10), 2.0f), Vec3(0, 0, 2));
  EXPECT_EQ(MoveTowards(3.0f, 3.5f, 1.0f), 3.5f);
  // Moves downwards too: 3 towards 0 by 1 gives 2.
  EXPECT_EQ(MoveTowards(3.0f, 0.0f, 1.0f), 2.0f);
}

TEST(MathTest, ZeroLengthRules) {
  // A length of 1e-6 counts as zero and gives the zero vector, not a unit vector blown up from
  // noise. A length of 1e-4 no longer counts as zero below.
  EXPECT_EQ(Normalized(Vec3(1e-6f, 0, 0)), Vec3(0));
  ExpectNear(Normalized(Vec3(0, 0, 3)), kForward);
  EXPECT_FALSE(IsNonZero(Vec3(1e-6f, 0, 0)));
  EXPECT_TRUE(IsNonZero(Vec3(1e-4f, 0, 0)));
  // No direction to look in gives the identity rotation.
  EXPECT_EQ(LookRotation(Vec3(0)), kIdentity);
  ExpectNear(LookRotation(kRight) * kForward, kRight);
  ExpectNear(LookRotation(kUp) * kForward, kUp);  // looking straight up still gives a rotation
}

TEST(FormatTest, PaddedIntegersAndShortFloats) {
  EXPECT_EQ(FormatPadded(7, 3), "007");
  EXPECT_EQ(FormatPadded(12, 3), "012");
  // The width is a minimum, so longer numbers are kept whole. The sign is not counted in it: -5 at
  // width 3 gives "-005".
  EXPECT_EQ(FormatPadded(1234, 3), "1234");
  EXPECT_EQ(FormatPadded(5, 2), "05");
  EXPECT_EQ(FormatPadded(-5, 3), "-005");
  EXPECT_EQ(FormatFloat(0.1f * 100.0f), "10");
  EXPECT_EQ(FormatFloat(2.5f), "2.5");
  EXPECT_EQ(FormatFloat(0.9f), "0.9");
  EXPECT_EQ(FormatFloat(1234567.0f), "1234567");
  // Negative zero loses its sign in the text.
  EXPECT_EQ(FormatFloat(-0.0f), "0");
  EXPECT_EQ(FormatVec3(Vec3(1, -2.5f, 0.126f)), "(1.00, -2.50, 0.13)");
}

}  // namespace
