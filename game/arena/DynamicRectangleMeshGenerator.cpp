/*
 * Moves an end marker toward the character and rebuilds a flat strip of quads between the start
 * and end markers. OnUpdate moves the end first and then calls GenerateMesh, which works out the
 * strip's line in the world, converts it to the object's space and compares it with the last build
 * before writing anything. If either marker is missing the mesh is left alone.
 */
#include "game/arena/DynamicRectangleMeshGenerator.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/Renderers.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(DynamicRectangleMeshGenerator) {
  r.Doc("An aim strip on the ground growing from a start point toward the character.");
  r.Field("startPoint", &DynamicRectangleMeshGenerator::startPoint).Doc("where the strip begins");
  r.Field("moveToTargetObjectMeshEndPoint", &DynamicRectangleMeshGenerator::moveToTargetObjectMeshEndPoint)
      .Doc("the strip's moving end");
  r.Field("width", &DynamicRectangleMeshGenerator::width).Min(0).Doc("units");
  r.Field("extendSpeed", &DynamicRectangleMeshGenerator::extendSpeed).Min(0).Doc("units per second the end moves");
  r.Field("material", &DynamicRectangleMeshGenerator::material).Doc("optional; the mesh renderer's material");
  r.Field("updateAimIndicator", &DynamicRectangleMeshGenerator::updateAimIndicator)
      .Doc("the strip grows and is rebuilt while set");
}

DynamicRectangleMeshGenerator::DynamicRectangleMeshGenerator(const DynamicRectangleMeshGenerator& other)
    : Component(other),
      startPoint(other.startPoint),
      targetObject(other.targetObject),
      moveToTargetObjectMeshEndPoint(other.moveToTargetObjectMeshEndPoint),
      width(other.width),
      extendSpeed(other.extendSpeed),
      material(other.material),
      updateAimIndicator(other.updateAimIndicator) {}

void DynamicRectangleMeshGenerator::OnStart() {
  // Without a player the target keeps whatever was set before.
  if (PlayerController* player = PlayerController::Instance.Get()) targetObject = &player->gameObject();
  MakeMesh();
}

void DynamicRectangleMeshGenerator::OnUpdate() {
  if (!updateAimIndicator) return;
  // A paused game leaves the strip as it is, also right after its end was put back.
  const float dt = engine().time().DeltaTime();
  if (dt <= 0.0f) return;
  engine::GameObject* end = moveToTargetObjectMeshEndPoint.Get();
  engine::GameObject* target = targetObject.Get();
  if (end && target) {
    engine::Vec3 goal = target->transform().Position();
    // The end is steered at the holder's own height, so the strip stays level when the character
    // stands higher or lower.
    goal.y = transform().Position().y;
    engine::Transform& e = end->transform();
    // MoveTowards stops at the goal, so a long frame cannot carry the end past the character.
    e.SetPosition(engine::MoveTowards(e.Position(), goal, extendSpeed * dt));
  }
  GenerateMesh();
}

void DynamicRectangleMeshGenerator::ResetEnPointPosition() {
  engine::GameObject* start = startPoint.Get();
  engine::GameObject* end = moveToTargetObjectMeshEndPoint.Get();
  if (!start || !end) return;
  end->transform().SetPosition(start->transform().Position());
}

bool DynamicRectangleMeshGenerator::MakeMesh() {
  // OnStart and GenerateMesh both come through here; once the mesh is set there is nothing more to
  // do, so GenerateMesh also works before OnStart has run.
  if (mesh) return true;
  engine::MeshFilter* filter = meshFilter.Get();
  if (!filter) filter = gameObject().GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
  if (!gameObject().GetComponent<engine::MeshRenderer>()) gameObject().AddComponent<engine::MeshRenderer>();
  meshFilter = filter;
  mesh = &filter->mesh;
  mesh->Clear();
  const size_t rows = kReservedRows;
  // Each row has 4 vertices and each gap between rows 2 triangles: 64 rows need 256 vertices and
  // 63 * 6 = 378 indices.
  mesh->Reserve(rows * 4, (rows - 1) * 6);
  vertices_.reserve(rows * 4);
  triangles_.reserve((rows - 1) * 6);
  built_ = false;
  return true;
}

void DynamicRectangleMeshGenerator::GenerateMesh() {
  engine::GameObject* start = startPoint.Get();
  engine::GameObject* end = moveToTargetObjectMeshEndPoint.Get();
  if (!start || !end) return;
  MakeMesh();
  // The filter went away with its object's components: nothing to build into.
  if (!meshFilter.Get()) return;
  const engine::Transform& t = transform();
  engine::Vec3 from = start->transform().Position();
  from.y = t.Position().y;
  const engine::Vec3 to = end->transform().Position();
  const float length = glm::length(to - from);
  // Dividing by a length near zero would give NaN or unstable values; a zero direction makes the
  // side zero as well.
  const engine::Vec3 d = length < 0.00001f ? engine::Vec3(0.0f) : (to - from) / length;
  // Turned a quarter about the vertical: the strip's half width to its right.
  const engine::Vec3 sideWorld = engine::Euler(engine::Vec3(0.0f, 90.0f, 0.0f)) * d * (width * 0.5f);
  const engine::Vec3 a = t.InverseTransformPoint(from);
  const engine::Vec3 b = t.InverseTransformPoint(to);
  // The half width measured in the object's own space, so a turned or scaled holder keeps the strip
  // square to its direction and `width` wide in the world.
  const engine::Vec3 side = t.InverseTransformPoint(from + sideWorld) - a;
  // Unmoved ends and an unchanged width give the same numbers again, so exact comparison works. A
  // changed material alone does not get past this test.
  if (built_ && a == builtA_ && b == builtB_ && side == builtSide_) return;
  // A strip 3.2 units long gets ceil(6.4) = 7 rows, at k/7 of the way for k = 0 to 6, so the last
  // row lies at about 2.74 units. The length is measured in local space, so a scaled holder
  // changes the row count for the same world length.
  const int n = static_cast<int>(std::ceil(kRowsPerUnit * glm::length(b - a)));
  if (n <= 0) return;

  vertices_.resize(static_cast<size_t>(n) * 4);
  triangles_.resize(static_cast<size_t>(n - 1) * 6);
  for (int k = 0; k < n; ++k) {
    const engine::Vec3 p = a + (b - a) * engine::Clamp01(static_cast<float>(k) / static_cast<float>(n));
    const size_t v = static_cast<size_t>(k) * 4;
    vertices_[v] = p + side;
    vertices_[v + 1] = p - side;
    vertices_[v + 2] = p - side;
    vertices_[v + 3] = p + side;
    // The last row has no row after it to join. For k = 0 the two triangles are (0,1,4) and
    // (4,1,5), which close the gap between rows 0 and 1.
    if (k < n - 1) {
      const int i = 4 * k;
      const size_t tr = static_cast<size_t>(k) * 6;
      triangles_[tr] = i;
      triangles_[tr + 1] = i + 1;
      triangles_[tr + 2] = i + 4;
      triangles_[tr + 3] = i + 4;
      triangles_[tr + 4] = i + 1;
      triangles_[tr + 5] = i + 5;
    }
  }
  // Old indices could point past the end of a shorter vertex list, so a change in row count
  // empties the mesh first.
  if (mesh->VertexCount() != static_cast<int>(vertices_.size())) mesh->Clear();
  mesh->SetVertices(vertices_);
  mesh->SetTriangles(triangles_);
  mesh->RecalculateNormals();
  if (material) {
    if (engine::MeshRenderer* renderer = gameObject().GetComponent<engine::MeshRenderer>())
      renderer->SetMaterial(*material);
  }
  built_ = true;
  builtA_ = a;
  builtB_ = b;
  builtSide_ = side;
  ++buildCount_;
}

}  // namespace game
