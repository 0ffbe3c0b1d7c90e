#pragma once
// Procedural low-poly primitives the models are built from; the renderer uploads them once.
//
// Unit sizes (a part's scale multiplies them, so scale reads as the part's size):
//   Box        1 x 1 x 1, centred.
//   Sphere     diameter 1, centred.
//   Hemisphere diameter 1, flat base on y = 0, dome up to y = 0.5.
//   Cylinder   diameter 1, height 1 (y from -0.5 to 0.5), capped.
//   Capsule    diameter 1, height 2 (y from -1 to 1), like the physics
//   capsule's default. Cone       base diameter 1 at y = -0.5, tip at y = 0.5,
//   capped. Plane      1 x 1 in x-z on y = 0, facing up (one-sided). Ring flat
//   annulus in x-z, outer diameter 1, inner diameter 0.8, visible from both
//   sides.
//
// Winding: the left-handed world's rule, front faces are clockwise seen from outside, i.e. cross(b - a, c -
// a) points along the outward normal.

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class Primitive : uint8_t { Box, Sphere, Hemisphere, Cylinder, Capsule, Cone, Plane, Ring };
inline constexpr int kPrimitiveCount = 8;

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangle list
};

enum class PrimitiveDetail : uint8_t { Full, Coarse };

MeshData BuildPrimitive(Primitive kind, PrimitiveDetail detail = PrimitiveDetail::Full);

// Radius of the sphere around the origin that holds the unit primitive.
float PrimitiveBoundingRadius(Primitive kind);

// "box", "sphere", ... (lower case, as content names them); nullopt for an unknown name.
std::optional<Primitive> PrimitiveFromName(std::string_view name);
std::string_view PrimitiveName(Primitive kind);

}  // namespace engine
