#pragma once
// Small navigation scenes shared by the navigation tests.

#include <string>

#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"

namespace navtest {

using engine::NavBox;
using engine::Vec2;
using engine::Vec3;

// A 40 x 40 floor with one wall, 8 long, 1 thick and 2 high, across the middle (along X).
inline engine::NavBuildInput WallScene() {
  engine::NavBuildInput in;
  in.AddGroundQuad(Vec3(0.0f), Vec2(40.0f, 40.0f));
  in.obstacleBoxes.push_back(NavBox{Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 1.0f, 0.5f)});
  return in;
}

inline bool InsideBox(const NavBox& b, Vec3 p, float margin = 0.0f) {
  const Vec3 local = glm::inverse(b.rotation) * (p - b.center);
  return std::abs(local.x) < b.halfExtents.x + margin && std::abs(local.z) < b.halfExtents.z + margin;
}

inline void Build(engine::NavMesh& mesh, const engine::NavBuildInput& in, engine::NavBuildSettings s = {}) {
  std::string error;
  ASSERT_TRUE(mesh.Build(in, s, &error)) << error;
}

}  // namespace navtest
