// The private pieces behind the contact pass: the contact table against a simple model, and the
// closed-form distance tests against known answers.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "engine/physics/detail/ContactTable.h"
#include "engine/physics/detail/Geometry.h"

namespace {

using engine::physics::Vec3;
using engine::physics::detail::ContactEntry;
using engine::physics::detail::ContactTable;
using engine::physics::detail::PairKind;

// Random touches and sweeps (which drop what was not touched this round) must agree with a map,
// through growth and many backward-shift removals; each surviving entry is visited.
TEST(ContactTableTest, AgreesWithAModelThroughGrowthAndRemovals) {
  ContactTable table(16);
  std::map<uint64_t, uint32_t> model;  // key -> stamp
  std::mt19937 rng(7);
  for (uint32_t stamp = 1; stamp <= 300; ++stamp) {
    const int touches = static_cast<int>(rng() % 200);
    for (int i = 0; i < touches; ++i) {
      const uint32_t a = rng() % 60, b = 60 + rng() % 60;
      table.Touch(a, b, 1, 1, PairKind::Trigger, stamp);
      model[(static_cast<uint64_t>(a) << 32) | b] = stamp;
    }
    std::map<uint64_t, int> visits;
    table.Sweep([&](ContactEntry& e) {
      ++visits[e.key];
      return e.stamp == stamp;
    });
    std::erase_if(model, [&](const auto& kv) { return kv.second != stamp; });
    ASSERT_EQ(table.Size(), model.size()) << "round " << stamp;
    for (const auto& [key, s] : model) ASSERT_GE(visits[key], 1);
    table.Sweep([&](ContactEntry& e) {
      EXPECT_TRUE(model.count(e.key));
      return true;
    });
  }
}

TEST(ContactTableTest, OtherEpochsStartFresh) {
  ContactTable table;
  table.Touch(1, 2, 5, 5, PairKind::Trigger, 1);
  table.Sweep([](ContactEntry& e) {
    e.fresh = false;
    return true;
  });
  table.Touch(1, 2, 5, 5, PairKind::Trigger, 2);
  bool fresh = true;
  table.Sweep([&](ContactEntry& e) {
    fresh = e.fresh;
    return true;
  });
  EXPECT_FALSE(fresh);
  table.Touch(1, 2, 6, 5, PairKind::Trigger, 3);  // the first collider left and came back
  table.Sweep([&](ContactEntry& e) {
    fresh = e.fresh;
    return true;
  });
  EXPECT_TRUE(fresh);
}

TEST(GeometryTest, SegmentDistances) {
  using engine::physics::detail::SegmentPointDistanceSqr;
  using engine::physics::detail::SegmentSegmentDistanceSqr;
  struct Case {
    Vec3 p1, q1, p2, q2;
    float dist;
  };
  const Case cases[] = {
      {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 3, 0}, 1.0f},    // T shape
      {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}, 1.0f},    // parallel
      {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, 2.0f},    // collinear, apart
      {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 2, 0}, 2.0f},    // two points
      {{-1, 0, 0}, {1, 0, 0}, {0, -1, 3}, {0, 1, 3}, 3.0f},  // skew crossing
      {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, 0.0f},    // crossing
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(std::sqrt(SegmentSegmentDistanceSqr(c.p1, c.q1, c.p2, c.q2)), c.dist, 1e-5f);
    EXPECT_NEAR(std::sqrt(SegmentSegmentDistanceSqr(c.p2, c.q2, c.p1, c.q1)), c.dist, 1e-5f);
  }
  EXPECT_NEAR(SegmentPointDistanceSqr({0, 0, 0}, {4, 0, 0}, {2, 3, 0}), 9.0f, 1e-5f);
  EXPECT_NEAR(SegmentPointDistanceSqr({0, 0, 0}, {4, 0, 0}, {6, 0, 0}), 4.0f, 1e-5f);
}

}  // namespace
