/*
 * Registers live cameras with the RenderWorld and computes what they see and where virtual ones
 * stand. A Camera turns its transform, lens fields and the screen's aspect into a view-projection
 * matrix and from that a frustum, cached until one of those inputs changes. A VirtualCamera moves
 * its own transform in UpdatePose(), following one object and facing another, and starts afresh
 * each time it is enabled.
 */
#include "engine/core/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/render/RenderWorld.h"

namespace engine {

DS_FIELDS(Camera) {
  r.Doc("The camera that renders; the rig moves it to the highest-priority live VirtualCamera.");
  r.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179).Doc("degrees, vertical");
  r.Field("nearClipPlane", &Camera::nearClipPlane).Min(0.001);
  r.Field("farClipPlane", &Camera::farClipPlane).Min(0.01);
  r.Field("isMain", &Camera::isMain).Doc("the main camera is the first live one marked main");
  r.Field("backgroundColor", &Camera::backgroundColor);
}

DS_FIELDS(VirtualCamera) {
  r.Doc("A pose for the main camera (\"PlayCam\", \"WinCam\"); the highest priority live one wins.");
  r.Field("priority", &VirtualCamera::priority);
  r.Field("follow", &VirtualCamera::follow).Doc("kept at followOffset from this object");
  r.Field("lookAt", &VirtualCamera::lookAt).Doc("looked at");
  r.Field("followOffset", &VirtualCamera::followOffset).Doc("world axes");
  r.Field("dampingSeconds", &VirtualCamera::dampingSeconds).Min(0);
}

// The cached volume and its key are not copied; they belong to the source's transform.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView(other.fieldOfView),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      isMain(other.isMain),
      backgroundColor(other.backgroundColor) {}

void Camera::OnEnable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->cameras.Add(this);
}

void Camera::OnDisable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->cameras.Remove(this);
}

Camera* Camera::Main(const Engine& engine) {
  const RenderWorld* w = RenderWorld::Of(engine);
  return w ? w->MainCamera() : nullptr;
}

float Camera::Aspect() const {
  const Vec2 size = engine().input().ScreenSize();
  // A screen without height would divide by zero, so a 9:16 portrait shape stands in.
  return size.y > 0.0f ? size.x / size.y : 9.0f / 16.0f;
}

Mat4 Camera::ViewProjection() const {
  // The same matrices the renderer uses: the left-handed view turned into GL's eye space by a z flip, then a
  // GL perspective. Only the view volume matters here, which is the same either way.
  const Transform& t = gameObject().transform();
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  // The flip is applied after the inverse, so it mirrors eye space and not the world: a point 5
  // units ahead goes from z = 5 to z = -5, where a right-handed projection looks.
  const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
  const Mat4 proj = glm::perspectiveRH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
  return proj * view;
}

Frustum Camera::ViewVolume() const { return Frustum(ViewProjection()); }

const Frustum& Camera::CachedViewVolume() const {
  // The key must hold every input of ViewProjection(); one left out would let a stale volume be
  // returned. The result is a reference to the cache, so a later call can change what it refers
  // to.
  const VolumeKey key{transform().Version(), Aspect(), fieldOfView, nearClipPlane, farClipPlane};
  if (!cacheValid_ || !(key == cachedKey_)) {
    cachedVolume_ = ViewVolume();
    cachedKey_ = key;
    cacheValid_ = true;
  }
  return cachedVolume_;
}

VirtualCamera::VirtualCamera(const VirtualCamera& other)
    : Component(other),
      priority(other.priority),
      follow(other.follow),
      lookAt(other.lookAt),
      followOffset(other.followOffset),
      dampingSeconds(other.dampingSeconds) {}

void VirtualCamera::OnEnable() {
  // Makes the next UpdatePose() jump to the follow target instead of gliding from the old pose.
  placed_ = false;
  if (RenderWorld* w = RenderWorld::Of(engine())) {
    enableSerial_ = w->NextEnableSerial();
    w->virtualCameras.Add(this);
  }
}

void VirtualCamera::OnDisable() {
  if (RenderWorld* w = RenderWorld::Of(engine())) w->virtualCameras.Remove(this);
}

void VirtualCamera::UpdatePose(float dt) {
  Transform& t = gameObject().transform();
  Vec3 position = t.Position();
  if (GameObject* f = follow.Get()) {
    const Vec3 target = f->transform().Position() + followOffset;
    if (!placed_ || dampingSeconds <= 0.0f) {
      position = target;
    } else {
      // Closes a share of the gap that depends on elapsed time, not on the number of frames. With
      // dampingSeconds 0.5, a dt of 0.5 covers 1 - e^-1, about 63%, and two steps of 0.25 towards
      // a still target cover the same. A negative dt counts as 0 and moves nothing.
      position = glm::mix(position, target, 1.0f - std::exp(-std::max(dt, 0.0f) / dampingSeconds));
    }
  }
  Quat rotation = t.Rotation();
  if (GameObject* l = lookAt.Get()) {
    // Aims from the new position, so the follow step must come first. If both points coincide
    // there is no direction, and the old rotation stays.
    const Vec3 dir = l->transform().Position() - position;
    if (IsNonZero(dir)) rotation = LookRotation(dir, kUp);
  }
  t.SetPositionAndRotation(position, rotation);
  // Set even without a follow target, so one assigned later is approached with damping.
  placed_ = true;
}

}  // namespace engine
