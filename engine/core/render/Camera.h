#pragma once
// Cameras. `Camera` is the one that renders (the main camera); `VirtualCamera`s are rig poses
// ("PlayCam", "WinCam") — the main camera follows the highest-priority live one (see RenderWorld).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/render/Frustum.h"

namespace engine {

template <class C>
class TypeBuilder;

class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  static void DescribeFields(TypeBuilder<Camera>& r);

  float fieldOfView = 60.0f;  // degrees, vertical
  float nearClipPlane = 0.3f;
  float farClipPlane = 500.0f;
  bool isMain = true;  // the main camera is the first live camera marked main
  Color backgroundColor{0.52f, 0.66f, 0.78f, 1.0f};

  Camera() = default;
  Camera(const Camera& other);
  void OnEnable() override;
  void OnDisable() override;

  // The main camera of the engine's RenderWorld, or nullptr.
  static Camera* Main(const Engine& engine);

  // Width over height of the screen it renders to (from the input's screen size).
  float Aspect() const;
  // The view volume at this camera's pose (world space, all six planes).
  Frustum ViewVolume() const;
  Mat4 ViewProjection() const;
  // True when the world box touches the view volume: what off-screen recycling tests.
  bool SeesBox(Vec3 min, Vec3 max) const { return CachedViewVolume().IntersectsBox(min, max); }

 private:
  // Hundreds of enemies test against the same volume each frame: rebuild it only when the pose,
  // the lens or the screen changed.
  const Frustum& CachedViewVolume() const;
  struct VolumeKey {
    uint64_t version = 0;
    float aspect = 0.0f, fov = 0.0f, nearPlane = 0.0f, farPlane = 0.0f;
    bool operator==(const VolumeKey&) const = default;
  };
  mutable Frustum cachedVolume_;
  mutable VolumeKey cachedKey_;
  mutable bool cacheValid_ = false;

  template <class T>
  friend class LiveList;
  int renderSlot_ = -1;
};

// A pose for the main camera: follows `follow` at `followOffset` (world axes) and looks at `lookAt`; without
// them it keeps its own transform's pose.
class VirtualCamera : public Component {
 public:
  static constexpr const char* kTypeName = "VirtualCamera";
  static void DescribeFields(TypeBuilder<VirtualCamera>& r);

  int priority = 10;
  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  Vec3 followOffset{0.0f, 14.0f, -9.0f};
  float dampingSeconds = 0.15f;  // time constant of the follow smoothing; 0 snaps

  VirtualCamera() = default;
  VirtualCamera(const VirtualCamera& other);
  void OnEnable() override;
  void OnDisable() override;

  // Moves this object to where the rig wants it this frame (called by the RenderWorld).
  void UpdatePose(float dt);
  uint64_t EnableSerial() const { return enableSerial_; }

 private:
  template <class T>
  friend class LiveList;
  int renderSlot_ = -1;
  uint64_t enableSerial_ = 0;
  bool placed_ = false;
};

}  // namespace engine
