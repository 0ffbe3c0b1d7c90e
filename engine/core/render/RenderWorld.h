#pragma once
// RenderWorld: what there is to draw, GL-free. A System of the engine (headless
// runs keep it too: the game asks the main camera's view volume and renderers' bounds without a window).
//
// - The model library: procedural models by name, filled by the content loader (or code).
// - The live renderers, cameras and colour adjustments: components join in OnEnable and leave in
//   OnDisable, so the renderer visits only what is live.
// - The camera rig (in Late): the main camera takes the pose of the highest-priority live
//   VirtualCamera, blending when that changes; a shake offset (from the shake
//   listener) is added on top.
//
// Components look the world up with RenderWorld::Of(engine). When no RenderWorld is registered
// they simply are not drawn; one added later adopts what is already live.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/core/render/Model.h"

namespace engine {

class Camera;
class ColorAdjustments;
class Engine;
class MeshRenderer;
class Scene;
class SpriteRenderer;
class VirtualCamera;

// Components in a RenderWorld list keep their slot so leaving is O(1).
template <class T>
class LiveList {
 public:
  void Add(T* item) {
    if (item->renderSlot_ >= 0) return;
    item->renderSlot_ = static_cast<int>(items_.size());
    items_.push_back(item);
  }
  void Remove(T* item) {
    const int slot = item->renderSlot_;
    if (slot < 0 || slot >= static_cast<int>(items_.size()) || items_[slot] != item) return;
    items_[slot] = items_.back();
    items_[slot]->renderSlot_ = slot;
    items_.pop_back();
    item->renderSlot_ = -1;
  }
  const std::vector<T*>& Items() const { return items_; }
  void Clear() {
    for (T* t : items_) t->renderSlot_ = -1;
    items_.clear();
  }

 private:
  std::vector<T*> items_;
};

class RenderWorld : public System {
 public:
  explicit RenderWorld(Engine& engine);
  ~RenderWorld() override;

  // The engine's RenderWorld, or nullptr.
  static RenderWorld* Of(const Engine& engine);

  // Model library for models made in code (content's models are assets renderers point at).
  // Adding a model under an existing name replaces it in place: renderers that point at it
  // draw the new one. The address stays valid as long as the RenderWorld.
  const ModelDesc* AddModel(ModelDesc model);
  const ModelDesc* FindModel(std::string_view name) const;

  // The camera that renders: the first live Camera marked main, else the first live Camera.
  Camera* MainCamera() const;
  // The virtual camera the rig follows now, or nullptr.
  VirtualCamera* ActiveVirtualCamera() const { return active_; }

  // Added to the main camera's pose after the rig (the shake listener sets it every frame).
  void SetShakeOffset(Vec3 position, Vec3 eulerDegrees) {
    shakePosition_ = position;
    shakeEuler_ = eulerDegrees;
  }

  // Post exposure of the first live ColorAdjustments (0 when none).
  float PostExposure() const;

  const std::vector<MeshRenderer*>& MeshRenderers() const { return meshRenderers.Items(); }
  const std::vector<SpriteRenderer*>& SpriteRenderers() const { return spriteRenderers.Items(); }
  const std::vector<Camera*>& Cameras() const { return cameras.Items(); }
  const std::vector<VirtualCamera*>& VirtualCameras() const { return virtualCameras.Items(); }

  // Enable order of virtual cameras (the later wins a priority tie).
  uint64_t NextEnableSerial() { return ++enableSerial_; }

  // Seconds of the blend when the rig switches virtual cameras.
  float blendSeconds = 0.8f;

  void Late(float dt) override;
  void BeforeSceneUnload() override {}

  // Lists the components maintain (through OnEnable / OnDisable).
  LiveList<MeshRenderer> meshRenderers;
  LiveList<SpriteRenderer> spriteRenderers;
  LiveList<Camera> cameras;
  LiveList<VirtualCamera> virtualCameras;
  LiveList<ColorAdjustments> colorAdjustments;

 private:
  void Adopt(Scene& scene);

  Engine& engine_;
  std::vector<std::unique_ptr<ModelDesc>> models_;
  std::unordered_map<std::string, size_t> modelIndex_;

  VirtualCamera* active_ = nullptr;
  uint64_t activeSerial_ = 0;
  float blendLeft_ = 0.0f;
  Vec3 blendFromPosition_{0.0f};
  Quat blendFromRotation_{kIdentity};
  Vec3 rigPosition_{0.0f};
  Quat rigRotation_{kIdentity};
  bool rigValid_ = false;
  Vec3 shakePosition_{0.0f};
  Vec3 shakeEuler_{0.0f};
  Vec3 appliedShakePosition_{0.0f};
  Quat appliedShakeRotation_{kIdentity};
  uint64_t enableSerial_ = 0;
};

}  // namespace engine
