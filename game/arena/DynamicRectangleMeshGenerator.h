#pragma once
// A boss's aim strip on the ground: a flat strip of `width` from a start point to a moving end point
// that grows toward the character at extendSpeed while updateAimIndicator is set (the boss clears it
// to freeze the strip for the shot). Rows of vertices every half unit; the strip ends at the last row,
// up to half a unit short of the end point. Built in the object's local space and drawn by the
// MeshRenderer on the same object through its MeshFilter (both added when missing).
//
// The mesh is rebuilt only when its shape changes, and not at all while the game is paused; its
// storage is kept, so a strip that grows and shrinks again allocates nothing once it has been long.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
}  // namespace engine

namespace game {

class DynamicRectangleMeshGenerator : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<DynamicRectangleMeshGenerator>& r);

  // Rows per unit of length.
  static constexpr float kRowsPerUnit = 2.0f;
  // Rows the mesh has room for from the start (a 32-unit strip).
  static constexpr int kReservedRows = 64;

  DynamicRectangleMeshGenerator() = default;
  // Designer fields only: a copy makes its own mesh when it starts.
  DynamicRectangleMeshGenerator(const DynamicRectangleMeshGenerator& other);

  // Where the strip begins.
  engine::Ref<engine::GameObject> startPoint;
  // What the strip grows toward: the character, set when the behaviour starts.
  engine::Ref<engine::GameObject> targetObject;
  // The strip's moving end.
  engine::Ref<engine::GameObject> moveToTargetObjectMeshEndPoint;
  float width = 1.0f;
  // Units per second the end moves.
  float extendSpeed = 1.0f;
  // Optional: given to the mesh renderer at each build.
  const engine::Material* material = nullptr;
  engine::Ref<engine::MeshFilter> meshFilter;
  // The mesh made when the behaviour starts (held by meshFilter).
  engine::Mesh* mesh = nullptr;
  // While set the strip grows and is rebuilt; set and cleared by the boss that owns it.
  bool updateAimIndicator = true;

  void OnStart() override;
  void OnUpdate() override;

  // Puts the moving end back on the start point.
  void ResetEnPointPosition();
  void GenerateMesh();

  // Times the mesh was rebuilt (tests and benchmarks watch it).
  int BuildCount() const { return buildCount_; }

 private:
  bool MakeMesh();

  std::vector<engine::Vec3> vertices_;
  std::vector<int> triangles_;
  bool built_ = false;
  engine::Vec3 builtA_{0.0f};
  engine::Vec3 builtB_{0.0f};
  engine::Vec3 builtSide_{0.0f};
  int buildCount_ = 0;
};

}  // namespace game
