/*
 * Connects the drawable components to the RenderWorld's live lists and describes their editable
 * fields to the content system. Enabling adds a component to its list and disabling removes it;
 * without a RenderWorld both do nothing. MeshRenderer also resolves its model, material and pose,
 * and gives a world box for visibility questions.
 */
#include "engine/core/render/Renderers.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/RenderWorld.h"

namespace engine {

Pose MeshRenderer::CurrentPose() const { return posedBy_ ? posedBy_->CurrentPose() : pose; }

// The pose is left out of the described fields, since it is set at run time by code or an
// Animator.
DS_FIELDS(MeshRenderer) {
  r.Doc("Draws a procedural model (or the object's MeshFilter mesh when no model is set).");
  r.Field("model", &MeshRenderer::model).Doc("a model of content/models/");
  r.Field("color", &MeshRenderer::color).Doc("multiplies the model's colours");
  r.Field("castShadows", &MeshRenderer::castShadows);
  r.Field("transparent", &MeshRenderer::transparent).Doc("blended with the colour's alpha");
  r.Field("unlit", &MeshRenderer::unlit);
  r.Field("textureOffset", &MeshRenderer::textureOffset);
}

DS_FIELDS(SpriteRenderer) {
  r.Doc("A flat sprite in the object's x-y plane, or facing the camera.");
  r.Field("color", &SpriteRenderer::color);
  r.Field("shape", &SpriteRenderer::shape);
  r.Field("size", &SpriteRenderer::size).Doc("world units before the object's scale");
  r.Field("billboard", &SpriteRenderer::billboard).Doc("face the camera");
}

DS_FIELDS(ColorAdjustments) {
  r.Doc("Post-processing colour adjustment.");
  // A value of 1 doubles the colours and -1 halves them.
  r.Field("postExposure", &ColorAdjustments::postExposure).Range(-10, 10).Doc("stops: colours x 2^value");
}

// Leaves out renderSlot_ and posedBy_ on purpose: a copied slot would make LiveList::Add return
// early, and the copy would never be listed. A new field that copies should keep must be added
// here by hand.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      model(other.model),
      color(other.color),
      castShadows(other.castShadows),
      transparent(other.transparent),
      unlit(other.unlit),
      textureOffset(other.textureOffset),
      pose(other.pose) {}

void MeshRenderer::OnEnable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->meshRenderers.Add(this);
}

void MeshRenderer::OnDisable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->meshRenderers.Remove(this);
}

// textureOffset is not touched, so a running scroll goes on across a material change.
void MeshRenderer::SetMaterial(const Material& material) {
  color = material.color;
  transparent = material.transparent;
  unlit = material.unlit;
  castShadows = material.castShadows;
}

// Without a RenderWorld the model is cleared too, and the renderer falls back to the object's
// MeshFilter.
bool MeshRenderer::SetModel(std::string_view name) {
  const RenderWorld* w = RenderWorld::Of(engine());
  model = w ? w->FindModel(name) : nullptr;
  return model != nullptr;
}

// Builds the box from a sphere around the object's position, so rotation can be ignored. The
// largest absolute scale axis is used: radius 0.5 with scale (1, -3, 2) gives a half extent of
// 1.5. A missing or zero radius leaves the default 0.5.
void MeshRenderer::WorldBounds(Vec3& min, Vec3& max) const {
  const Transform& t = gameObject().transform();
  const Vec3 centre = t.Position();
  const Vec3 scale = glm::abs(t.LossyScale());
  const float s = std::max({scale.x, scale.y, scale.z});
  float radius = 0.5f;
  if (model) {
    if (model->boundingRadius > 0.0f) radius = model->boundingRadius;
  } else if (const MeshFilter* f = gameObject().GetComponent<MeshFilter>()) {
    float r = 0.0f;
    // Walks every vertex on each call, so the cost grows with the mesh.
    for (const Vec3& v : f->mesh.Vertices()) r = std::max(r, glm::length(v));
    if (r > 0.0f) radius = r;
  }
  min = centre - Vec3(radius * s);
  max = centre + Vec3(radius * s);
}

void SpriteRenderer::OnEnable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->spriteRenderers.Add(this);
}

void SpriteRenderer::OnDisable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->spriteRenderers.Remove(this);
}

void ColorAdjustments::OnEnable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->colorAdjustments.Add(this);
}

void ColorAdjustments::OnDisable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->colorAdjustments.Remove(this);
}

}  // namespace engine
