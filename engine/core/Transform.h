#pragma once
// Transform: an object's pose and its place in the hierarchy. Embedded in each GameObject.
// World values are derived from the parent chain on demand and cached. Only the local scale is
// stored; world rotation ignores the skew a non-uniform parent scale would add.
//
// Writes are O(1) whatever the size of the subtree: each write (or reparent) stamps the node with
// the scene's next pose-write number, and a node's version is the newest stamp on its chain up to
// the root. Stamps only grow, so any write on the chain gives a new version, and a cached world
// pose is current while the version it was computed for still is.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  void SetPositionAndRotation(Vec3 p, Quat q);
  Vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  // Product of the local scales up the chain.
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  void SetForward(Vec3 dir) { SetRotation(LookRotation(dir, kUp)); }

  // Rotates about the object's own axes (self space) by Euler degrees.
  void Rotate(Vec3 eulerDegrees);
  void Rotate(Vec3 axis, float degrees, bool worldSpace = false);
  // Rotates the object about a world axis through a world point, moving and turning it.
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 worldPoint, Vec3 worldUp = kUp);
  void Translate(Vec3 delta, bool worldSpace = false);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
  const Mat4& LocalToWorld() const;

  // keepWorldPose: the object keeps its world pose (its local pose is recomputed); otherwise it
  // keeps its local values and moves with the new parent. nullptr makes it a root.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  Transform* Parent() const { return parent_; }
  Transform* Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;
  // Child by name, or by a path of names separated by '/' ("Model/RightShoulder").
  Transform* Find(std::string_view path) const;

  // Changes whenever the world pose may have changed: a write to this transform or to an
  // ancestor, or a reparent. Systems compare it to sync only what moved.
  // Changes with a write to this transform's own local pose or a reparent, not with an ancestor's
  // (what a tree laid out in its root's own space compares).
  uint64_t LocalStamp() const { return stamp_; }
  uint64_t Version() const {
    uint64_t v = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) v = p->stamp_ > v ? p->stamp_ : v;
    return v;
  }

 private:
  friend class Scene;
  friend class GameObject;
  void MarkDirty();
  // Brings the cached world pose up to date along the chain; returns this node's version.
  uint64_t UpdateWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{kIdentity};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{kIdentity};
  // Stamp of the last write to this node (1 until the first; the scene's stamps start above it).
  uint64_t stamp_ = 1;
  // The version the cached world pose was computed for (0: never).
  mutable uint64_t worldVersion_ = 0;
};

}  // namespace engine
