#include "engine/core/render/RenderWorld.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Renderers.h"

namespace engine {

// Adopts the live renderers and cameras of the current scene.
RenderWorld::RenderWorld(Engine& engine) : engine_(engine) { Adopt(engine.scene()); }

RenderWorld::~RenderWorld() {
  for (MeshRenderer* r : seenRenderers_) r->seenSlot_ = -1;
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
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* m = dynamic_cast<MeshRenderer*>(c)) meshRenderers.Add(m);
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) spriteRenderers.Add(s);
    if (auto* cam = dynamic_cast<Camera*>(c)) cameras.Add(cam);
    if (auto* v = dynamic_cast<VirtualCamera*>(c)) virtualCameras.Add(v);
    if (auto* a = dynamic_cast<ColorAdjustments*>(c)) colorAdjustments.Add(a);
  }
}

const ModelDesc* RenderWorld::AddModel(ModelDesc model) {
  model.boundingRadius = ModelBoundingRadius(model);
  ++modelWrites_;
  if (auto it = modelIndex_.find(model.name); it != modelIndex_.end()) {
    *models_[it->second] = std::move(model);
    return models_[it->second].get();
  }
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

RenderWorld::SeenBasis RenderWorld::CurrentSeenBasis(const Camera& camera) const {
  const Scene& scene = engine_.scene();
  return {camera.GetHandle(),  camera.transform().Version(), camera.Aspect(),
          camera.fieldOfView,  camera.nearClipPlane,         camera.farClipPlane,
          &scene,              scene.Handles().Id(),         scene.WatchedPoseWrites(),
          modelWrites_};
}

std::optional<bool> RenderWorld::MainCameraSees(const Ref<MeshRenderer>& ref) {
  Camera* camera = MainCamera();
  if (!camera) return std::nullopt;
  const Handle h = ref.GetHandle();
  bool current = seenPass_ != 0 && CurrentSeenBasis(*camera) == seenBasis_;
  if (!current && seenFrame_ != engine_.time().FrameCount()) {
    WorkOutSeen(*camera);
    current = true;
  }
  if (current && h.table == seenBasis_.table && h.index < seen_.size()) {
    const SeenEntry& e = seen_[h.index];
    if (e.pass == seenPass_ && e.generation == h.generation) return e.seen;
  }
  MeshRenderer* renderer = ref.Get();
  if (!renderer) return std::nullopt;
  if (!renderer->seenAsked_) {
    renderer->seenAsked_ = true;
    if (renderer->IsActiveAndEnabled()) WatchSeen(*renderer);
  }
  Vec3 lo, hi;
  renderer->WorldBounds(lo, hi);
  return camera->SeesBox(lo, hi);
}

void RenderWorld::WorkOutSeen(Camera& camera) {
  seenFrame_ = engine_.time().FrameCount();
  if (++seenPass_ == 0) {
    // The pass numbers went round: old entries must not pass for new ones.
    for (SeenEntry& e : seen_) e.pass = 0;
    seenPass_ = 1;
  }
  const Scene& scene = engine_.scene();
  const uint32_t table = scene.Handles().Id();
  // Renderers lie all over the heap: ask for each one well ahead, for its object's transform once
  // the renderer has arrived, and for that transform's parent once the transform has.
  constexpr size_t kAhead = 12;
  const size_t n = seenRenderers_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) PrefetchBytes(seenRenderers_[i + kAhead], sizeof(MeshRenderer));
    if (i + kAhead / 2 < n) PrefetchBytes(&seenRenderers_[i + kAhead / 2]->transform(), sizeof(Transform));
    if (i + kAhead / 4 < n) {
      if (const Transform* p = seenRenderers_[i + kAhead / 4]->transform().Parent()) PrefetchBytes(p, sizeof(Transform));
    }
    const MeshRenderer& r = *seenRenderers_[i];
    const Handle h = r.GetHandle();
    // Mesh-filter bounds and renderers of another scene are answered straight each time.
    if (!r.model || h.table != table || h.index >= seen_.size()) continue;
    for (const Transform* t = &r.transform(); t; t = t->Parent()) t->Watch();
    Vec3 lo, hi;
    r.WorldBounds(lo, hi);
    seen_[h.index] = {h.generation, seenPass_, camera.SeesBox(lo, hi)};
  }
  // Taken after the pass: working the answers out reads poses but writes none.
  seenBasis_ = CurrentSeenBasis(camera);
}

void RenderWorld::WatchSeen(MeshRenderer& renderer) {
  if (renderer.seenSlot_ >= 0) return;
  const Handle h = renderer.GetHandle();
  if (h.index >= seen_.size()) seen_.resize(static_cast<size_t>(h.index) + 1);
  // Joining changes no answer of the current pass: the renderer has none in it yet.
  renderer.seenSlot_ = static_cast<int>(seenRenderers_.size());
  seenRenderers_.push_back(&renderer);
}

void RenderWorld::UnwatchSeen(MeshRenderer& renderer) {
  ForgetSeen(renderer);
  const int slot = renderer.seenSlot_;
  if (slot < 0 || slot >= static_cast<int>(seenRenderers_.size()) || seenRenderers_[slot] != &renderer) return;
  seenRenderers_[slot] = seenRenderers_.back();
  seenRenderers_[slot]->seenSlot_ = slot;
  seenRenderers_.pop_back();
  renderer.seenSlot_ = -1;
}

void RenderWorld::ForgetSeen(const MeshRenderer& renderer) {
  const Handle h = renderer.GetHandle();
  if (h.index < seen_.size() && seen_[h.index].generation == h.generation) seen_[h.index].pass = 0;
}

void RenderWorld::Late(float dt) {
  // The highest priority wins; among equals the one enabled last.
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : virtualCameras.Items()) {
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
      const float e = k * k * (3.0f - 2.0f * k);
      rigPosition_ = glm::mix(blendFromPosition_, rigPosition_, e);
      rigRotation_ = glm::slerp(blendFromRotation_, rigRotation_, e);
    }
    rigValid_ = true;
  } else {
    active_ = nullptr;
    // No rig: the camera keeps the pose its own object has, without last frame's shake.
    rigPosition_ = ct.Position() - appliedShakePosition_;
    rigRotation_ = ct.Rotation() * glm::inverse(appliedShakeRotation_);
    rigValid_ = true;
  }
  appliedShakePosition_ = shakePosition_;
  appliedShakeRotation_ = Euler(shakeEuler_);
  ct.SetPositionAndRotation(rigPosition_ + appliedShakePosition_, rigRotation_ * appliedShakeRotation_);
}

}  // namespace engine
