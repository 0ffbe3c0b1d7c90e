#pragma once
// A filled disc marking a spot on the ground: the landing spot of a falling fireball, where a little
// enemy is about to appear, an area attack. Built in the object's local x-y plane, so the object's own
// rotation (90 degrees about x) lays it on the ground; drawn by the MeshRenderer on the same object
// through its MeshFilter (both added when missing).
//
// A marker sized by its owner gets its mesh from SetCircle; one made without it (a template's own
// size) builds its disc when it starts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Material;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace game {

class CircleMeshGenerator : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<CircleMeshGenerator>& r);

  CircleMeshGenerator() = default;
  // Designer fields only: a copy builds its own mesh.
  CircleMeshGenerator(const CircleMeshGenerator& other);

  // Seconds the circle object lives when SetCircle asks it to destroy itself.
  float destroyAfterXSec = 0.0f;
  float radius = 0.1f;
  // Rim segments.
  int segments = 20;
  // Given to the object's mesh renderer.
  const engine::Material* material = nullptr;

  void OnStart() override;

  // Sizes the disc and builds it; with the flag set the circle object is destroyed after
  // destroyAfterXSec seconds.
  void SetCircle(float circleRadius, bool destroyAfterXSec);
  void GenerateMesh();

 private:
  engine::MeshFilter& Filter();
  void ApplyMaterial();

  bool built_ = false;
  std::vector<engine::Vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace game
