#pragma once
// Animator: runs one animation state machine (AnimatorController) for its object. The Animation
// system updates every live animator in the Animate phase, on scaled time (unscaledTime: on real
// time), so machines stand still at time scale 0: no time passes, no transition is taken and no
// event fires; triggers set meanwhile stay latched.
//
// One update (dt seconds, times the animator's and the state's speed):
//   1. the first transition whose requirements hold is taken (see AnimatorController.h); its
//      trigger is consumed; the new state starts at time 0
//   2. the state's time advances; every event whose time lies in [time before, time after) fires,
//      once per loop for looping clips, in time order (see AnimationEventReceiver.h)
// A trigger stays latched until a transition consumes it (or ResetTrigger).
//
// Reactivation: whenever the animator stops being live (its object or an ancestor deactivated,
// the component disabled) the machine goes back to its default state at time 0 with every
// parameter at its default and every trigger cleared, so a pooled object starts over when it
// comes back. Parameter writes while the object is inactive in the hierarchy are ignored;
// writes during activation (another behaviour's OnEnable) are kept.
//
// Poses are procedural: after each update the animator hands the pose family of the playing clip
// (PoseKindFromClip) and the time in the state to every MeshRenderer on its object and below
// (found when it is enabled); the renderer poses the models from that. CurrentClipName, ClipTime,
// the cross-fade and the blend weights stay readable for anything finer. Nothing here moves
// transforms.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/anim/AnimatorController.h"
#include "engine/core/render/Model.h"

namespace engine {

class Animation;
class MeshRenderer;

class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";

  static void DescribeFields(TypeBuilder<Animator>& r);

  // The machine (content: the name of a file in content/animators/). Content-owned machines live
  // for the whole run.
  const AnimatorController* controller = nullptr;
  float speed = 1.0f;         // >= 0
  bool unscaledTime = false;  // run on real time (menus); default: scaled game time

  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> machine) { SetController(std::move(machine)); }
  Animator(const Animator& other);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  // Sets the machine and restarts it in its default state. The shared form keeps the machine
  // alive (machines built in code); the plain form expects it to outlive the animator (content).
  void SetController(std::shared_ptr<const AnimatorController> machine);
  void SetController(const AnimatorController* machine);
  const AnimatorController* Controller() const { return machine_; }

  // Parameters by name. An unknown name, or one of another kind, is logged once per name and
  // ignored (Get* return the default value then).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // The state playing now and its clip. For a blend state, the clip with the largest weight.
  // layer: only layer 0 exists; other layers read as empty.
  std::string_view CurrentStateName() const;
  std::string_view CurrentClipName(int layer = 0) const;
  bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
  // Seconds since the state was entered (already multiplied by the speeds).
  float StateTime() const { return static_cast<float>(stateTime_); }
  // The pose of the models it poses: its playing clip's pose family and the time in its state.
  Pose CurrentPose() const { return Pose{poseKind_, StateTime()}; }
  // StateTime / length: counts loops (1.5 = half-way through the second loop); keeps growing past
  // 1 on a held clip.
  float NormalizedTime() const;
  // Position within the clip in seconds: wrapped for loops, held at the length otherwise.
  float ClipTime() const;
  // Cross-fade: the state being left and how far the fade has come (1 = done, no previous state).
  std::string_view PreviousStateName() const;
  float PreviousClipTime() const;
  float TransitionWeight() const { return fadeWeight_; }
  // Weights of the current blend state's clips (sum 1), in the state's clip order; empty for a
  // plain clip.
  std::span<const float> BlendWeights() const;

  // Default state, time 0, parameters at their defaults, triggers cleared.
  void Restart();
  // One update by `dt` seconds (the Animation system calls it; tests may too).
  void Advance(float dt);

 private:
  friend class Animation;

  int Param(std::string_view name, AnimatorParameterKind kind, const char* operation) const;
  bool WritesAllowed() const;
  bool TakeTransition(const std::vector<int>& candidates);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void Enter(int state, float fadeSeconds);
  void UpdateBlend();
  // false when the animator stopped being live during the event (stop updating).
  bool FireEvent(const AnimatorController::State& state, const AnimatorController::Event& event);
  void WarnOnce(std::vector<std::string>& seen, std::string_view key, const std::string& text) const;
  std::string ObjectPath() const;

  // Sizes the per-animator state for `controller` when it changed (content writes the field).
  void Bind(bool force);
  void RefreshPoseKind();
  // Writes the current pose into the models' own `pose` (what they show once released).
  void PushPose();
  // Makes the models it found ask it for their pose (MeshRenderer::CurrentPose), or, on Release,
  // leaves them the pose they had.
  void PoseModels();
  void ReleaseModels();
  void Latch(int trigger, bool on);

  // Read by every update, kept together (the fade's and the blend's fields only while fading or
  // blending).
  const AnimatorController* machine_ = nullptr;
  double stateTime_ = 0.0;
  int state_ = -1;
  int previous_ = -1;
  float fadeWeight_ = 1.0f;
  float fadeSeconds_ = 0.0f;
  int dominantClip_ = 0;
  int latched_ = 0;  // triggers set and not yet consumed
  PoseKind poseKind_ = PoseKind::Still;
  // The models posed: nearly always one, held here; any others after it.
  Ref<MeshRenderer> renderer_;
  std::vector<Ref<MeshRenderer>> moreRenderers_;
  double previousTime_ = 0.0;
  std::vector<float> blendWeights_;
  std::vector<float> floats_;  // per parameter: float value, bool as 0/1, trigger as 0/1

  std::shared_ptr<const AnimatorController> owned_;
  std::vector<MeshRenderer*> scratch_;
  Animation* system_ = nullptr;
  mutable std::vector<std::string> warnedParameters_;
  std::vector<std::string> warnedEvents_;
};

}  // namespace engine
