#pragma once
// A view volume as six planes, taken from a view-projection matrix (OpenGL clip conventions). Points inside
// satisfy dot(n, p) + d >= 0 for every plane.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace engine {

class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const glm::mat4& viewProjection);

  bool ContainsPoint(const glm::vec3& p) const;
  bool IntersectsSphere(const glm::vec3& centre, float radius) const;
  // Axis-aligned box given by its corners; conservative (may keep a box just outside a corner).
  bool IntersectsBox(const glm::vec3& min, const glm::vec3& max) const;

  const std::array<glm::vec4, 6>& Planes() const { return planes_; }

 private:
  std::array<glm::vec4, 6> planes_{};  // left, right, bottom, top, near, far; normalised
};

}  // namespace engine
