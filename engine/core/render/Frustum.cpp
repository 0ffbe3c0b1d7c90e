/*
 * Tests points, spheres and boxes against six inward-facing planes pulled from a matrix; a shape
 * is rejected only when it lies wholly behind one single plane.
 */
#include "engine/core/render/Frustum.h"

#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Clip space keeps -w <= x <= w, so r3 + r0 >= 0 is the left limit and r3 - r0 >= 0 the right.
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : planes_) {
    const float len = glm::length(glm::vec3(p));
    // Unit normals make plane distances true lengths, comparable with a sphere's radius.
    if (len > 0.0f) p /= len;
  }
}

bool Frustum::ContainsPoint(const glm::vec3& p) const { return IntersectsSphere(p, 0.0f); }

bool Frustum::IntersectsSphere(const glm::vec3& c, float radius) const {
  for (const auto& p : planes_)
    if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
  return true;
}

bool Frustum::IntersectsBox(const glm::vec3& min, const glm::vec3& max) const {
  for (const auto& p : planes_) {
    // The box corner furthest along the plane's normal.
    const glm::vec3 v(p.x >= 0.0f ? max.x : min.x, p.y >= 0.0f ? max.y : min.y, p.z >= 0.0f ? max.z : min.z);
    if (glm::dot(glm::vec3(p), v) + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace engine
