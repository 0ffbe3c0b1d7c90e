#include "engine/core/anim/AimSolver.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/anim/Animation.h"

namespace engine {

DS_FIELDS(AimSolver) {
  r.Doc("Turns an arm so that the aimed transform (registered at run time) points at the target.");
  r.Field("target", &AimSolver::target).Doc("the aim point, followed every frame");
  r.Field("axis", &AimSolver::axis).Doc("the aimed transform's local axis that must point at the target");
  r.Field("chainLength", &AimSolver::chainLength).Min(0).Doc("transforms from this one down that turn; 0: all");
  r.Field("iterations", &AimSolver::iterations).Range(1, 64);
  r.Field("weight", &AimSolver::weight).Range(0, 1);
  r.Field("toleranceDegrees", &AimSolver::toleranceDegrees).Min(0);
}

void AimSolver::OnEnable() {
  system_ = &Animation::Of(engine());
  system_->Add(this);
}

void AimSolver::OnDisable() {
  if (system_) system_->Remove(this);
  RestoreRest();
}

void AimSolver::SetTarget(Transform* aimPoint) { target = aimPoint ? &aimPoint->gameObject() : nullptr; }

Transform* AimSolver::Target() const {
  GameObject* o = target.Get();
  return o ? &o->transform() : nullptr;
}

void AimSolver::SetAimTransform(Transform* aimed) {
  GameObject* next = aimed ? &aimed->gameObject() : nullptr;
  if (aimed_.Get() == next) return;
  RestoreRest();
  aimed_ = next;
  boneCount_ = 0;
  builtFor_.Reset();
  reportedOutside_ = false;
}

Transform* AimSolver::AimTransform() const {
  GameObject* o = aimed_.Get();
  return o ? &o->transform() : nullptr;
}

void AimSolver::RestoreRest() {
  for (int i = 0; i < boneCount_; ++i) {
    if (GameObject* b = bones_[i].Get()) b->transform().SetLocalRotation(rest_[i]);
  }
}

bool AimSolver::BuildChain() {
  GameObject* aimedObject = aimed_.Get();
  if (!aimedObject) return false;
  if (builtFor_.Get() == aimedObject && boneCount_ > 0) {
    for (int i = 0; i < boneCount_; ++i) {
      if (!bones_[i].Get()) return false;
    }
    return true;
  }
  // Collect from the aimed transform's parent up to this object, then keep the top of the chain.
  Transform* path[kMaxBones * 4];
  int count = 0;
  bool inside = false;
  for (Transform* t = aimedObject->transform().Parent(); t; t = t->Parent()) {
    if (count < kMaxBones * 4) path[count++] = t;
    if (t == &transform()) {
      inside = true;
      break;
    }
  }
  if (&aimedObject->transform() == &transform()) {
    inside = true;  // aiming the shoulder itself
    path[0] = &transform();
    count = 1;
  }
  if (!inside) {
    if (!reportedOutside_) {
      reportedOutside_ = true;
      log().Warning("AimSolver on '" + gameObject().name + "': the aimed transform '" + aimedObject->name +
                    "' is not inside its arm; nothing to turn");
    }
    return false;
  }
  int limit = chainLength <= 0 ? count : std::min(chainLength, count);
  limit = std::min(limit, kMaxBones);
  // path[count - 1] is this object (the root of the chain); bones_ run root first.
  boneCount_ = limit;
  for (int i = 0; i < limit; ++i) {
    Transform* t = path[count - 1 - i];
    bones_[i] = &t->gameObject();
    rest_[i] = t->LocalRotation();
  }
  builtFor_ = aimedObject;
  return true;
}

float AimSolver::AimErrorDegrees() const {
  Transform* aimed = AimTransform();
  Transform* goal = Target();
  if (!aimed || !goal) return 0.0f;
  Vec3 dir = aimed->Rotation() * axis;
  return Angle(dir, goal->Position() - aimed->Position());
}

void AimSolver::Solve() {
  Transform* goal = Target();
  if (!goal || !BuildChain()) return;
  Transform& aimed = *AimTransform();
  RestoreRest();
  const Vec3 targetPos = goal->Position();
  const int passes = std::max(1, iterations);
  for (int pass = 0; pass < passes; ++pass) {
    for (int b = 0; b < boneCount_; ++b) {
      Transform& bone = bones_[b]->transform();
      Vec3 origin = aimed.Position();
      Vec3 dir = Normalized(aimed.Rotation() * axis);
      float reach = Distance(origin, targetPos);
      if (!IsNonZero(dir) || reach < 1e-5f) continue;
      // Turn the bone about its pivot so that the point `reach` ahead along the aim lands on the
      // target: this accounts for the muzzle sitting away from the pivot.
      Vec3 pivot = bone.Position();
      Vec3 from = origin + dir * reach - pivot;
      Vec3 to = targetPos - pivot;
      if (!IsNonZero(from) || !IsNonZero(to)) continue;
      // Spread the turn along the chain: each bone takes its share of what is left, the last one
      // all of it, so a whole arm bends rather than the wrist alone.
      float share = 1.0f / static_cast<float>(boneCount_ - b);
      bone.SetRotation(Slerp(kIdentity, FromToRotation(from, to), share) * bone.Rotation());
    }
    if (AimErrorDegrees() <= toleranceDegrees) break;
  }
  float w = Clamp01(weight);
  if (w < 1.0f) {
    for (int i = 0; i < boneCount_; ++i) {
      Transform& bone = bones_[i]->transform();
      bone.SetLocalRotation(Slerp(rest_[i], bone.LocalRotation(), w));
    }
  }
}

}  // namespace engine
