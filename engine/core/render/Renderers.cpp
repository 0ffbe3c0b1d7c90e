#include "engine/core/render/Renderers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/render/RenderWorld.h"

namespace engine {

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

const ModelDesc* MeshRenderer::Model() const {
  const RenderWorld* w = RenderWorld::Of(engine());
  if (!w || model.empty()) return nullptr;
  if (cachedVersion_ != w->ModelVersion() || cachedName_ != model) {
    cached_ = w->FindModel(model);
    cachedVersion_ = w->ModelVersion();
    cachedName_ = model;
  }
  return cached_;
}

void MeshRenderer::WorldBounds(Vec3& min, Vec3& max) const {
  const Transform& t = gameObject().transform();
  const Vec3 centre = t.Position();
  const Vec3 scale = glm::abs(t.LossyScale());
  const float s = std::max({scale.x, scale.y, scale.z});
  float radius = 0.5f;
  if (!model.empty()) {
    if (const RenderWorld* w = RenderWorld::Of(engine())) {
      const float r = w->ModelRadius(model);
      if (r > 0.0f) radius = r;
    }
  } else if (const MeshFilter* f = gameObject().GetComponent<MeshFilter>()) {
    float r = 0.0f;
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
