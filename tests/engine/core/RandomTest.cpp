// The random generator's ranges hold their bounds, and a seed repeats its sequence.

#include <gtest/gtest.h>

#include "engine/core/Random.h"

using engine::Random;

namespace {

TEST(RandomTest, RangesHoldTheirBounds) {
  Random r(42);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 200000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    int k = r.Range(0, 4);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 4);
    // The integer range leaves out its upper bound, so both ends, 0 and 3, have to turn up. The
    // float range may return either bound.
    sawMin |= k == 0;
    sawMax |= k == 3;
    float f = r.Range(-0.3f, 0.3f);
    ASSERT_GE(f, -0.3f);
    ASSERT_LE(f, 0.3f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(r.Range(5, 5), 5);  // equal bounds return that value
  // Reversed bounds give the first one rather than a value between them.
  EXPECT_EQ(r.Range(5, 3), 5);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, GeometricDistributions) {
  Random r(7);
  for (int i = 0; i < 10000; ++i) {
    // The small allowance is for rounding in the length.
    ASSERT_LE(glm::length(r.InsideUnitCircle()), 1.0f + 1e-6f);
    ASSERT_LE(glm::length(r.InsideUnitSphere()), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-5f);
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(99), b(99), c(100);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextU32();
    ASSERT_EQ(x, b.NextU32());
    // One differing draw out of 100 is enough, so a chance match between the two seeds does no
    // harm.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
