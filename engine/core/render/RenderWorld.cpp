/*
 * Keeps the lists of live render components and the model library, and poses the main camera once
 * per Late call. Late updates the virtual cameras, picks one, blends toward it if the pick
 * changed, then writes rig pose plus shake to the main camera's transform. The rig pose is stored
 * without the shake, so offsets never pile up from frame to frame.
 */
#include "engine/core/render/RenderWorld.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Renderers.h"

namespace engine {

// Adopts the live renderers and cameras of the current scene.
RenderWorld::RenderWorld(Engine& engine) : engine_(engine) { Adopt(engine.scene()); }

// Components can outlive this object; Clear resets their slots to -1, without which a later
// RenderWorld's Add would take them for already listed.
RenderWorld::~RenderWorld() {
  meshRenderers.Clear();
  spriteRenderers.Clear();
  cameras.Clear();
  virtualCameras.Clear();
  colorAdjustments.Clear();
}

RenderWorld* RenderWorld::Of(const Engine& engine) { return engine.GetSystem<RenderWorld>(); }

void RenderWorld::Adopt(Scene& scene) {
  std::vector<Component*> all;
  scene.FindObjectsOfType<Component>(all);
  for (Component* c : all) {
    // Components that are off are skipped; they join through their own OnEnable.
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* m = dynamic_cast<MeshRenderer*>(c)) meshRenderers.Add(m);
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) spriteRenderers.Add(s);
    if (auto* cam = dynamic_cast<Camera*>(c)) cameras.Add(cam);
    if (auto* v = dynamic_cast<VirtualCamera*>(c)) virtualCameras.Add(v);
    if (auto* a = dynamic_cast<ColorAdjustments*>(c)) colorAdjustments.Add(a);
  }
}

// The radius is computed before the model is stored, so a replacement never keeps the old one's
// bounds. Replacing assigns into the existing object, which leaves renderers' pointers valid.
const ModelDesc* RenderWorld::AddModel(ModelDesc model) {
  model.boundingRadius = ModelBoundingRadius(model);
  if (auto it = modelIndex_.find(model.name); it != modelIndex_.end()) {
    *models_[it->second] = std::move(model);
    return models_[it->second].get();
  }
  // The index is taken before push_back, so it is the new model's slot, and the name is copied
  // before the model is moved from. Growing models_ moves the unique_ptrs, not the models.
  modelIndex_.emplace(model.name, models_.size());
  models_.push_back(std::make_unique<ModelDesc>(std::move(model)));
  return models_.back().get();
}

const ModelDesc* RenderWorld::FindModel(std::string_view name) const {
  auto it = modelIndex_.find(std::string(name));
  return it == modelIndex_.end() ? nullptr : models_[it->second].get();
}

Camera* RenderWorld::MainCamera() const {
  // Deterministic whatever the list order: the earliest-created live camera marked main.
  Camera* best = nullptr;
  Camera* any = nullptr;
  // Removal swaps the last item into the gap, so list order says nothing about age. Handles are
  // compared by index, then generation: index 3 generation 2 comes before index 5 generation 1.
  auto older = [](const Camera* a, const Camera* b) {
    const Handle ha = a->gameObject().GetHandle(), hb = b->gameObject().GetHandle();
    return ha.index < hb.index || (ha.index == hb.index && ha.generation < hb.generation);
  };
  for (Camera* c : cameras.Items()) {
    if (!any || older(c, any)) any = c;
    if (c->isMain && (!best || older(c, best))) best = c;
  }
  return best ? best : any;
}

float RenderWorld::PostExposure() const {
  const auto& list = colorAdjustments.Items();
  return list.empty() ? 0.0f : list.front()->postExposure;
}

void RenderWorld::Late(float dt) {
  // The highest priority wins; among equals the one enabled last.
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : virtualCameras.Items()) {
    // Runs for the losers as well, so a camera that takes over later has an up-to-date pose.
    v->UpdatePose(dt);
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->EnableSerial() > best->EnableSerial()))
      best = v;
  }
  Camera* main = MainCamera();
  if (!main) {
    active_ = best;
    return;
  }
  Transform& ct = main->gameObject().transform();
  if (best) {
    const Transform& vt = best->gameObject().transform();
    // The serial catches the same camera being switched off and on again, which counts as a
    // switch. A switch during a blend starts from the half-blended rig pose, so there is no jump.
    if (best != active_ || best->EnableSerial() != activeSerial_) {
      // A switch: blend from where the camera is now (not on the very first pick).
      if (active_ && rigValid_ && blendSeconds > 0.0f) {
        blendLeft_ = blendSeconds;
        blendFromPosition_ = rigPosition_;
        blendFromRotation_ = rigRotation_;
      }
      active_ = best;
      activeSerial_ = best->EnableSerial();
    }
    rigPosition_ = vt.Position();
    rigRotation_ = vt.Rotation();
    if (blendLeft_ > 0.0f) {
      blendLeft_ = std::max(0.0f, blendLeft_ - std::max(dt, 0.0f));
      const float k = 1.0f - blendLeft_ / blendSeconds;
      // Smoothstep, with zero speed at both ends. With blendSeconds 0.8 and 0.6 left, k is 0.25
      // and e is 0.156. The target pose is read anew each frame, so the blend follows a moving
      // virtual camera.
      const float e = k * k * (3.0f - 2.0f * k);
      rigPosition_ = glm::mix(blendFromPosition_, rigPosition_, e);
      rigRotation_ = glm::slerp(blendFromRotation_, rigRotation_, e);
    }
    rigValid_ = true;
  } else {
    active_ = nullptr;
    // No rig: the camera keeps the pose its own object has, without last frame's shake.
    rigPosition_ = ct.Position() - appliedShakePosition_;
    // Undoes rig * shake by multiplying with the inverse on the right; the order matters.
    rigRotation_ = ct.Rotation() * glm::inverse(appliedShakeRotation_);
    rigValid_ = true;
  }
  appliedShakePosition_ = shakePosition_;
  appliedShakeRotation_ = Euler(shakeEuler_);
  // The position offset is along world axes, while the rotation, multiplied on the right, turns
  // about the camera's own axes.
  ct.SetPositionAndRotation(rigPosition_ + appliedShakePosition_, rigRotation_ * appliedShakeRotation_);
}

}  // namespace engine
