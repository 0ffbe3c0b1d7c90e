#pragma once
// NavMeshSource: marks its object's box as walkable ground or as an obstacle for the navigation
// mesh. Navigation::BuildFromScene() collects every live source of the scene: a walkable box gives
// its top face, an obstacle box is carved out of the ground (its top is never walkable). The box
// is `size` (full extents) around `center`, both in the object's local space, so the object's
// position, rotation and scale apply.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class NavSourceKind { Walkable, Obstacle };

template <class C>
class TypeBuilder;

class NavMeshSource : public Component {
 public:
  static constexpr const char* kTypeName = "NavMeshSource";
  static void DescribeFields(TypeBuilder<NavMeshSource>& r);

  NavSourceKind kind = NavSourceKind::Walkable;  // designer field
  Vec3 size{1.0f, 0.0f, 1.0f};                   // designer field: box extents, local units
  Vec3 center{0.0f};                             // designer field: box centre, local
};

}  // namespace engine
