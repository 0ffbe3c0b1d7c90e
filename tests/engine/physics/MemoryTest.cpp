// Bullet's allocations go to the engine's pool: a warm world steps without new memory, and what
// goes beyond the pool still works and is counted.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/BulletMemory.h"
#include "engine/physics/Simulation.h"

namespace {

using engine::physics::BodyDesc;
using engine::physics::BodyKind;
using engine::physics::BulletMemory;
using engine::physics::BulletMemoryStats;
using engine::physics::Pose;
using engine::physics::ShapeDesc;
using engine::physics::Simulation;
using engine::physics::Vec3;

BulletMemoryStats Since(const BulletMemoryStats& before) {
  BulletMemoryStats now = BulletMemory();
  now.requests -= before.requests;
  now.reused -= before.reused;
  now.carved -= before.carved;
  now.beyond -= before.beyond;
  now.frees -= before.frees;
  return now;
}

// A dynamic two-sphere body (a compound in Bullet) led round a circle through a crowd of kinematic
// bodies: pairs form and end every few steps, each with its collision algorithm and manifold.
struct CrowdWalk {
  static constexpr int kSide = 24;
  static constexpr int kStepsPerLap = 240;
  Simulation sim{Vec3(0.0f)};
  engine::physics::BodyId walker;

  CrowdWalk() {
    ShapeDesc sphere;
    sphere.radius = 0.5f;
    BodyDesc kinematic;
    kinematic.kind = BodyKind::Kinematic;
    for (int x = 0; x < kSide; ++x) {
      for (int z = 0; z < kSide; ++z) {
        Pose p;
        p.position = Vec3(static_cast<float>(x - kSide / 2) * 1.5f, 0.0f, static_cast<float>(z - kSide / 2) * 1.5f);
        const auto body = sim.CreateBody(kinematic, p);
        const auto collider = sim.CreateCollider(sphere, nullptr);
        sim.Attach(collider, body, Pose{});
        sim.SetColliderEnabled(collider, true);
        sim.SetBodyEnabled(body, true);
      }
    }
    BodyDesc dynamic;
    dynamic.useGravity = false;
    walker = sim.CreateBody(dynamic, Pose{});
    Pose left, right;
    left.position = Vec3(-0.6f, 0.0f, 0.0f);
    right.position = Vec3(0.6f, 0.0f, 0.0f);
    for (const Pose& local : {left, right}) {
      const auto collider = sim.CreateCollider(sphere, nullptr);
      sim.Attach(collider, walker, local);
      sim.SetColliderEnabled(collider, true);
    }
    sim.SetBodyEnabled(walker, true);
  }

  // Placed on its circle every step (the crowd's pushes do not carry it off), so laps repeat.
  void Lap() {
    for (int i = 0; i < kStepsPerLap; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / kStepsPerLap;
      Pose p;
      p.position = Vec3(std::cos(angle) * 12.0f, 0.0f, std::sin(angle) * 12.0f);
      sim.SetBodyPose(walker, p);
      sim.SetVelocity(walker, Vec3(0.0f));
      sim.Step(1.0f / 60.0f);
    }
  }
};

TEST(BulletMemoryTest, AWarmWorldStepsOnPooledBlocksOnly) {
  CrowdWalk walk;
  walk.Lap();
  walk.Lap();
  const BulletMemoryStats before = BulletMemory();
  walk.Lap();
  walk.Lap();
  const BulletMemoryStats d = Since(before);
  // Bullet does allocate while stepping (compound algorithms' child lists as pairs form) ...
  EXPECT_GT(d.requests, 0u);
  // ... and every block is one given back before: no new cut, nothing from the C allocator.
  EXPECT_EQ(d.beyond, 0u);
  EXPECT_EQ(d.reused, d.requests);
  EXPECT_EQ(d.frees, d.requests) << "a lap gives back what it takes";
}

TEST(BulletMemoryTest, BlocksBeyondThePoolAreMadeCountedAndReused) {
  // Larger than anything Bullet asked for so far in this process: new memory.
  constexpr size_t kBig = size_t{48} << 20;
  BulletMemoryStats before = BulletMemory();
  auto* a = static_cast<unsigned char*>(engine::physics::BulletAlignedAlloc(kBig, 16));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  std::memset(a, 0x5a, kBig);
  BulletMemoryStats d = Since(before);
  EXPECT_EQ(d.requests, 1u);
  EXPECT_EQ(d.beyond, 1u);
  EXPECT_GE(BulletMemory().heldBytes, before.heldBytes + kBig);
  engine::physics::BulletAlignedFree(a);
  // Given back, the block serves the next request of its size.
  before = BulletMemory();
  void* again = engine::physics::BulletAlignedAlloc(kBig - 1000, 16);
  EXPECT_EQ(again, a);
  d = Since(before);
  EXPECT_EQ(d.reused, 1u);
  EXPECT_EQ(d.beyond, 0u);
  engine::physics::BulletAlignedFree(again);

  // Alignments above 16 are served apart, straight from the C allocator, and counted as such.
  before = BulletMemory();
  std::vector<void*> wide;
  for (int alignment : {32, 64, 128}) {
    void* p = engine::physics::BulletAlignedAlloc(100, alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment), 0u) << alignment;
    std::memset(p, 1, 100);
    wide.push_back(p);
  }
  for (void* p : wide) engine::physics::BulletAlignedFree(p);
  d = Since(before);
  EXPECT_EQ(d.beyond, 3u);
  EXPECT_EQ(d.frees, 3u);
}

}  // namespace
