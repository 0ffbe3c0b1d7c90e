/*
 * Derives world poses from the stored local ones on demand. Setters write local values and restamp
 * the node; readers walk up the parents and rebuild a cached pose only when its version is out of
 * date. World-space setters convert into the parent's space first. Reparenting edits both ends of
 * the link, then solves the local pose again if the world pose must hold.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// The owner's scene must be set by now. Its single counter makes the stamps of different nodes
// comparable.
void Transform::MarkDirty() { stamp_ = ++owner_->scene_->poseWrites_; }

uint64_t Transform::UpdateWorld() const {
  if (!parent_) {
    if (worldVersion_ != stamp_) {
      world_ = TRS(localPosition_, localRotation_, localScale_);
      worldRotation_ = localRotation_;
      worldVersion_ = stamp_;
    }
    return stamp_;
  }
  // Parent first, so its world pose is current when multiplied below. With parent version 7, stamp
  // 5 and a cache built for 5, the version is 7 and the pose is rebuilt; the next call reuses it.
  const uint64_t parentVersion = parent_->UpdateWorld();
  const uint64_t version = parentVersion > stamp_ ? parentVersion : stamp_;
  if (worldVersion_ != version) {
    world_ = parent_->world_ * TRS(localPosition_, localRotation_, localScale_);
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldVersion_ = version;
  }
  return version;
}

const Mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  return world_;
}

// A stale node answers from its parent's pose without building its own matrix (the same
// arithmetic UpdateWorld does for that part, so the values are identical).
Vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  const uint64_t parentVersion = parent_->UpdateWorld();
  if (worldVersion_ == (parentVersion > stamp_ ? parentVersion : stamp_)) return Vec3(world_[3]);
  // Column 3 of parent * TRS(local), summed in the matrix product's order.
  const Mat4& m = parent_->world_;
  // A node's own rotation and scale don't move its origin, so only localPosition_ is needed.
  // worldVersion_ stays behind, which leaves the full rebuild to UpdateWorld.
  return Vec3(m[0] * localPosition_.x + m[1] * localPosition_.y + m[2] * localPosition_.z + m[3] * 1.0f);
}

Quat Transform::Rotation() const {
  if (!parent_) return localRotation_;
  const uint64_t parentVersion = parent_->UpdateWorld();
  if (worldVersion_ == (parentVersion > stamp_ ? parentVersion : stamp_)) return worldRotation_;
  return glm::normalize(parent_->worldRotation_ * localRotation_);
}

void Transform::SetPosition(Vec3 p) {
  if (parent_) {
    // Pools and folders usually sit at the origin: no inverse is needed to place their children.
    const Mat4& parentWorld = parent_->LocalToWorld();
    localPosition_ = parentWorld == Mat4(1.0f) ? p : Vec3(glm::inverse(parentWorld) * Vec4(p, 1.0f));
  } else {
    localPosition_ = p;
  }
  MarkDirty();
}

void Transform::SetRotation(Quat q) {
  // World rotation is parent times local, so the parent's inverse on the left leaves the local
  // part.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : glm::normalize(q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Euler(eulerDegrees)); }

void Transform::Rotate(Vec3 axis, float degrees, bool worldSpace) {
  if (worldSpace) {
    SetRotation(AngleAxis(degrees, axis) * Rotation());
  } else {
    SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
  }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  Vec3 p = Position();
  // Turns the offset from the pivot: with the point at the origin, p at (1, 0, 0) and 180 degrees
  // about Y, the object lands at (-1, 0, 0).
  SetPosition(point + q * (p - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  Vec3 d = worldPoint - Position();
  if (!IsNonZero(d)) return;
  SetRotation(LookRotation(d, worldUp));
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
  SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // Starts at the new parent itself to catch parent == this too, and runs before the links change,
  // because a cycle would keep the parent walks from ending.
  for (Transform* p = parent; p; p = p->parent_) {
    if (!DS_CHECK(p != this, "SetParent would make a transform its own ancestor")) return;
  }
  Vec3 worldPos{};
  Quat worldRot{};
  Vec3 lossy{};
  // Read while parent_ is still the old one; after the switch these would give the pose under the
  // new parent.
  if (keepWorldPose) {
    worldPos = Position();
    worldRot = Rotation();
    lossy = LossyScale();
  }
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  MarkDirty();
  if (keepWorldPose) {
    if (parent_) {
      Vec3 ps = parent_->LossyScale();
      // Per axis, 6 under a parent scale of 2 becomes 3; a zero parent axis keeps the old world
      // value rather than dividing by zero.
      localScale_ = Vec3(ps.x != 0 ? lossy.x / ps.x : lossy.x, ps.y != 0 ? lossy.y / ps.y : lossy.y,
                         ps.z != 0 ? lossy.z / ps.z : lossy.z);
    } else {
      localScale_ = lossy;
    }
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  owner_->OnParentChanged();
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  // Removed first, so index counts the other siblings: in A, B, C, moving A to 2 gives B, C, A,
  // and 9 clamps to the same place.
  std::erase(c, this);
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Takes the first child with a matching name at each level and does not go back to try a later
// namesake. An empty path returns this transform, and one trailing slash changes nothing.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

}  // namespace engine
