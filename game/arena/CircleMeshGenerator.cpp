/*
 * Builds a fan of triangles over a disc's rim and hands it to the mesh filter and renderer on the
 * same object. SetCircle rebuilds at once whenever it is called, while OnStart builds only if
 * nothing has been built yet; both finish by applying the material.
 */
#include "game/arena/CircleMeshGenerator.h"

#include <cmath>
#include <numbers>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Renderers.h"

namespace game {

DS_FIELDS(CircleMeshGenerator) {
  r.Doc("A flat disc on the ground (a danger marker), built at run time in the object's x-y plane.");
  r.Field("destroyAfterXSec", &CircleMeshGenerator::destroyAfterXSec)
      .Min(0)
      .Doc("seconds the circle lives when SetCircle asks it to destroy itself");
  r.Field("radius", &CircleMeshGenerator::radius).Min(0).Doc("units");
  r.Field("segments", &CircleMeshGenerator::segments).Range(3, 1024).Doc("rim segments");
  r.Field("material", &CircleMeshGenerator::material).Doc("the mesh renderer's material");
}

CircleMeshGenerator::CircleMeshGenerator(const CircleMeshGenerator& other)
    : Component(other),
      destroyAfterXSec(other.destroyAfterXSec),
      radius(other.radius),
      segments(other.segments),
      material(other.material) {}

void CircleMeshGenerator::OnStart() {
  // An owner may size the marker before it starts; building again here would only repeat that
  // work.
  if (built_) return;
  GenerateMesh();
  ApplyMaterial();
}

void CircleMeshGenerator::SetCircle(float circleRadius, bool destroyAfterXSec) {
  // The parameter hides the field of the same name, so this-> is what reaches the delay in
  // seconds.
  if (destroyAfterXSec) scene().Destroy(&gameObject(), this->destroyAfterXSec);
  radius = circleRadius;
  GenerateMesh();
  ApplyMaterial();
}

void CircleMeshGenerator::GenerateMesh() {
  // Zero segments would divide by zero below and a negative count would break the sizes, so at
  // least one is used.
  const int s = segments > 0 ? segments : 1;
  vertices_.resize(static_cast<size_t>(s) + 1);
  for (int i = 0; i <= s; ++i) {
    // The last vertex repeats the first position: the fan's hub on the rim.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(s);
    vertices_[static_cast<size_t>(i)] = engine::Vec3(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
  }
  triangles_.resize(static_cast<size_t>(s) * 3);
  // Each triangle joins two neighbouring rim points to the hub, index s. With s = 4 the list is
  // (1,0,4), (2,1,4), (3,2,4), (4,3,4); the first and last have no area because vertex 4 lies on
  // vertex 0, and the middle two fill the square.
  for (int k = 0; k < s; ++k) {
    triangles_[static_cast<size_t>(k) * 3] = k + 1;
    triangles_[static_cast<size_t>(k) * 3 + 1] = k;
    triangles_[static_cast<size_t>(k) * 3 + 2] = s;
  }
  engine::Mesh& mesh = Filter().mesh;
  mesh.Clear();
  mesh.SetVertices(vertices_);
  mesh.SetTriangles(triangles_);
  mesh.RecalculateNormals();
  built_ = true;
}

engine::MeshFilter& CircleMeshGenerator::Filter() {
  if (engine::MeshFilter* f = gameObject().GetComponent<engine::MeshFilter>()) return *f;
  return *gameObject().AddComponent<engine::MeshFilter>();
}

void CircleMeshGenerator::ApplyMaterial() {
  engine::MeshRenderer* renderer = gameObject().GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
  if (material) renderer->SetMaterial(*material);
}

}  // namespace game
