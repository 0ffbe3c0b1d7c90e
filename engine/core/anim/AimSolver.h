#pragma once
// AimSolver: turns an arm chain so that the aimed transform (a weapon's muzzle, registered at run
// time) points its forward axis at a target transform (the arm's aim point), every frame, after
// animation (the Animation system runs solvers after all animators).
//
// The chain starts at the solver's own object (the shoulder) and runs down the hierarchy toward
// the aimed transform, at most `chainLength` transforms (0: every transform from the shoulder down
// to the aimed transform's parent). Each solve starts again from the chain's rest pose (its local
// rotations when the chain was first solved, put back when the solver is disabled), then rotates
// the chain, shoulder first, each bone taking an even share of the remaining turn, for up to
// `iterations` passes or until the aim is within `toleranceDegrees`. `weight` blends from the
// rest pose (0) to the full aim (1).
//
// The enable switch is the component's: disabled solvers do nothing. A solver with no target,
// no aimed transform, or an aimed transform outside its subtree does nothing (the last case is
// logged once).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Animation;
class GameObject;

class AimSolver : public Component {
 public:
  static constexpr const char* kTypeName = "AimSolver";
  static void DescribeFields(TypeBuilder<AimSolver>& r);

  Ref<GameObject> target;  // the aim point, followed every frame
  Vec3 axis = kForward;    // the aimed transform's local axis that must point at the target
  int chainLength = 1;     // transforms from this one down that may turn; 0 = all
  int iterations = 10;     // >= 1
  float weight = 1.0f;     // 0..1
  float toleranceDegrees = 0.05f;

  void OnEnable() override;
  void OnDisable() override;

  void SetTarget(Transform* aimPoint);
  Transform* Target() const;
  // Registers the transform that must point at the target (the muzzle); nullptr clears it.
  void SetAimTransform(Transform* aimed);
  Transform* AimTransform() const;

  // Aims now (the Animation system calls it once per frame).
  void Solve();
  // Angle in degrees between the aimed axis and the direction to the target (0 without either).
  float AimErrorDegrees() const;

 private:
  static constexpr int kMaxBones = 16;
  bool BuildChain();
  void RestoreRest();

  Ref<GameObject> aimed_;
  Ref<GameObject> builtFor_;
  Ref<GameObject> bones_[kMaxBones];
  Quat rest_[kMaxBones];
  int boneCount_ = 0;
  bool reportedOutside_ = false;
  Animation* system_ = nullptr;
};

}  // namespace engine
