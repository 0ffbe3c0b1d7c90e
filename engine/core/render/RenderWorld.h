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
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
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

  // Whether the main camera sees the renderer: its view volume touches the renderer's WorldBounds
  // as they are now. Empty without a main camera or without the renderer.
  //
  // Hundreds of enemies ask this every frame, each from its own step, and following each one's
  // renderer to its transform chain costs a cache miss after a cache miss. So the answers for every
  // live renderer ever asked about are worked out in one pass over a dense list, at the first
  // question of a frame, and kept by handle slot. They stand while nothing they were worked out
  // from changed: the camera's pose and lens, the renderers' transform chains (watched, see
  // Transform::Watch), their models (SetModel, AddModel) and their being live. A renderer whose
  // `model` field is assigned directly, or whose MeshFilter mesh changes, is seen the new way from
  // the next frame's pass on. After a change the next question works them out again, at most once a
  // frame; beyond that each question is answered straight from the renderer.
  std::optional<bool> MainCameraSees(const Ref<MeshRenderer>& renderer);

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
  friend class MeshRenderer;
  void Adopt(Scene& scene);

  // The main camera's answers, by the renderer's handle slot (valid for the generation and pass).
  struct SeenEntry {
    uint32_t generation = 0;
    uint32_t pass = 0;
    bool seen = false;
  };
  // What the answers of a pass were worked out from.
  struct SeenBasis {
    Handle camera;
    uint64_t cameraVersion = 0;
    float aspect = 0.0f, fov = 0.0f, nearPlane = 0.0f, farPlane = 0.0f;
    const Scene* scene = nullptr;
    uint32_t table = 0;
    uint64_t watchedWrites = 0;
    uint64_t models = 0;
    bool operator==(const SeenBasis&) const = default;
  };
  SeenBasis CurrentSeenBasis(const Camera& camera) const;
  void WorkOutSeen(Camera& camera);
  void WatchSeen(MeshRenderer& renderer);
  void UnwatchSeen(MeshRenderer& renderer);
  void ForgetSeen(const MeshRenderer& renderer);

  std::vector<MeshRenderer*> seenRenderers_;  // live and asked about
  std::vector<SeenEntry> seen_;
  SeenBasis seenBasis_;
  uint32_t seenPass_ = 0;  // 0: no answers kept
  uint64_t seenFrame_ = UINT64_MAX;  // the frame of the last pass
  uint64_t modelWrites_ = 0;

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
