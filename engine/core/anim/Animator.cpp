/*
 * Plays one AnimatorController for one object and hands the resulting pose to the object's mesh
 * renderers. Writes to named parameters land in a flat array of floats. Each Advance then takes at
 * most one transition against that array, moves the fade and the state time, reweights a blend and
 * fires the events passed over. Bind must run before the array is indexed, since it sizes the
 * array for the machine, and it ends in Restart, the shared reset. Enabling claims the renderers
 * and registers with the Animation system; disabling undoes both and leaves the machine in its
 * default state.
 */
#include "engine/core/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/anim/Animation.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "engine/core/render/Renderers.h"

namespace engine {
namespace {

// Loops crossed in one update are capped: a tiny clip in a long frame must not flood events.
constexpr int kMaxLoopsPerUpdate = 8;

const char* KindName(AnimatorParameterKind k) {
  switch (k) {
    case AnimatorParameterKind::Trigger: return "trigger";
    case AnimatorParameterKind::Float: return "float";
    case AnimatorParameterKind::Bool: return "bool";
  }
  return "?";
}

}  // namespace

DS_FIELDS(Animator) {
  r.Doc("Runs an animation state machine; its events call operations on the object's behaviours.");
  r.Field("controller", &Animator::controller).Required().Doc("the machine: a file of content/animators/");
  r.Field("speed", &Animator::speed).Min(0).Doc("time multiplier");
  r.Field("unscaledTime", &Animator::unscaledTime).Doc("run on real time, also at time scale 0");
}

// The copy shares ownership of a code-built machine but takes over no playing state: it starts in
// the default state with default parameters, even when the source is halfway through a clip. Its
// renderer references stay empty until OnEnable finds the models under its own object.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), speed(other.speed), unscaledTime(other.unscaledTime) {
  owned_ = other.owned_;
  Bind(true);
}

void Animator::OnCreate() { Bind(false); }

// The public controller field can change without a call to SetController, so it is compared with
// machine_, the one the arrays were sized for. Unforced and unchanged, nothing happens, which
// keeps parameters written before this animator's own OnEnable. Otherwise a shared machine is let
// go once controller points elsewhere.
void Animator::Bind(bool force) {
  if (!force && machine_ == controller) return;
  if (owned_.get() != controller) owned_.reset();
  machine_ = controller;
  floats_.clear();
  blendWeights_.clear();
  if (machine_) {
    // One slot per parameter, in the machine's order, so the indexes stored in its transitions,
    // conditions and blend axes address this array directly. Restart then fills in the real
    // defaults.
    floats_.resize(machine_->Parameters().size(), 0.0f);
    size_t most = 0;
    for (const auto& s : machine_->States()) most = std::max(most, s.blendClips.size());
    // Reserving for the largest blend lets UpdateBlend refill the weights each update without
    // allocating: blends of 3 and 5 clips reserve 5.
    blendWeights_.reserve(most);
  }
  Restart();
}

void Animator::OnEnable() {
  Bind(false);
  // The models this animator poses: its object's and its descendants' (kept across pooling, so
  // re-enabling reuses the storage).
  scratch_.clear();
  gameObject().GetComponentsInChildren<MeshRenderer>(scratch_, true);
  renderer_.Reset();
  moreRenderers_.clear();
  for (MeshRenderer* r : scratch_) {
    if (renderer_.IsNull()) {
      renderer_ = r;
    } else {
      moreRenderers_.emplace_back(r);
    }
  }
  // The models are given a pose before registration, so they already show the current state before
  // the first update.
  PoseModels();
  system_ = &Animation::Of(engine());
  system_->Add(this);
}

// Caches the pose family so CurrentPose needs no state lookup. It must run after each change of
// state_ or dominantClip_, and dominantClip_ must be a valid index for the new state by then. A
// blend state takes the family of its heaviest clip.
void Animator::RefreshPoseKind() {
  if (!machine_ || state_ < 0) {
    poseKind_ = PoseKind::Still;
    return;
  }
  const auto& s = machine_->States()[state_];
  poseKind_ = s.blendClips.empty() ? s.pose : s.blendClips[dominantClip_].pose;
}

void Animator::PushPose() {
  const Pose pose = CurrentPose();
  if (MeshRenderer* m = renderer_.Get()) m->pose = pose;
  for (const Ref<MeshRenderer>& r : moreRenderers_) {
    if (MeshRenderer* m = r.Get()) m->pose = pose;
  }
}

void Animator::PoseModels() {
  PushPose();
  if (MeshRenderer* m = renderer_.Get()) m->posedBy_ = this;
  for (const Ref<MeshRenderer>& r : moreRenderers_) {
    if (MeshRenderer* m = r.Get()) m->posedBy_ = this;
  }
}

void Animator::ReleaseModels() {
  PushPose();
  // A model is let go only if this animator still holds it; another animator may have claimed it
  // since, and that claim stays.
  if (MeshRenderer* m = renderer_.Get(); m && m->posedBy_ == this) m->posedBy_ = nullptr;
  for (const Ref<MeshRenderer>& r : moreRenderers_) {
    if (MeshRenderer* m = r.Get(); m && m->posedBy_ == this) m->posedBy_ = nullptr;
  }
}

void Animator::OnDisable() {
  if (system_) system_->Remove(this);
  // The reset comes before the release so that the pose left in the models is the default state's
  // at time 0, not the frame at which the animator was disabled.
  Restart();
  ReleaseModels();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> machine) {
  owned_ = std::move(machine);
  // Setting controller to the owned pointer makes Bind keep owned_. The bind is forced because the
  // assignment above may have freed the machine that machine_ still names; Bind replaces that
  // pointer without reading through it.
  controller = owned_.get();
  Bind(true);
}

void Animator::SetController(const AnimatorController* machine) {
  controller = machine;
  Bind(true);
}

// Without a machine both state indexes become -1, which the readers and Advance test before
// indexing.
void Animator::Restart() {
  if (!machine_) {
    state_ = previous_ = -1;
    return;
  }
  const auto& params = machine_->Parameters();
  for (size_t i = 0; i < params.size(); ++i) {
    switch (params[i].kind) {
      case AnimatorParameterKind::Trigger: floats_[i] = 0.0f; break;
      case AnimatorParameterKind::Float: floats_[i] = params[i].defaultFloat; break;
      case AnimatorParameterKind::Bool: floats_[i] = params[i].defaultBool ? 1.0f : 0.0f; break;
    }
  }
  latched_ = 0;
  state_ = machine_->DefaultState();
  previous_ = -1;
  stateTime_ = previousTime_ = 0.0;
  fadeWeight_ = 1.0f;
  fadeSeconds_ = 0.0f;
  // The weights depend on the parameter defaults written above. The pose kind is refreshed
  // separately because UpdateBlend does so only when the dominant clip changes, and a plain clip
  // makes it return early.
  UpdateBlend();
  RefreshPoseKind();
  PushPose();
}

std::string Animator::ObjectPath() const {
  std::string path = gameObject().name;
  for (const Transform* t = transform().Parent(); t; t = t->Parent()) path = t->gameObject().name + "/" + path;
  return path;
}

void Animator::WarnOnce(std::vector<std::string>& seen, std::string_view key, const std::string& text) const {
  // The key is the name alone, so a second misuse of the same name through another operation is
  // not logged. The lists survive Restart, which keeps a pooled object from repeating its
  // warnings.
  if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
  seen.emplace_back(key);
  log().Warning(text);
}

// Turns a name into an index into floats_. The -1 for a missing machine is silent; an unknown name
// or a wrong kind is also reported. Callers treat -1 as nothing to do.
int Animator::Param(std::string_view name, AnimatorParameterKind kind, const char* operation) const {
  if (!machine_) return -1;
  int index = machine_->FindParameter(name);
  if (index >= 0 && machine_->Parameters()[index].kind == kind) return index;
  std::string text = "Animator on '" + ObjectPath() + "': " + operation + "(\"" + std::string(name) + "\"): ";
  if (index < 0) {
    text += "machine '" + machine_->Name() + "' has no parameter of that name";
  } else {
    text +=
        std::string("the parameter is a ") + KindName(machine_->Parameters()[index].kind) + ", not a " + KindName(kind);
  }
  WarnOnce(warnedParameters_, name, text);
  return -1;
}

// Tests the object, not the component: a disabled animator on an active object still accepts
// writes, and so does one whose own OnEnable has yet to run.
bool Animator::WritesAllowed() const { return gameObject().ActiveInHierarchy(); }

// Trigger writes keep the count of latched triggers: with none latched, an update only tests
// the transitions that need no trigger.
void Animator::Latch(int trigger, bool on) {
  // Counts the change, not the call: setting a trigger that is already set adds 1 - 1 = 0, and
  // clearing a set one adds 0 - 1 = -1.
  latched_ += static_cast<int>(on) - static_cast<int>(floats_[trigger] != 0.0f);
  floats_[trigger] = on ? 1.0f : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
  int i = Param(name, AnimatorParameterKind::Trigger, "SetTrigger");
  if (i >= 0 && WritesAllowed()) Latch(i, true);
}

void Animator::ResetTrigger(std::string_view name) {
  int i = Param(name, AnimatorParameterKind::Trigger, "ResetTrigger");
  // Clearing is accepted on an inactive object too, as it agrees with the cleared triggers Restart
  // leaves.
  if (i >= 0) Latch(i, false);
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Param(name, AnimatorParameterKind::Trigger, "IsTriggerSet");
  return i >= 0 && floats_[i] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  int i = Param(name, AnimatorParameterKind::Float, "SetFloat");
  if (i >= 0 && WritesAllowed()) floats_[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, AnimatorParameterKind::Float, "GetFloat");
  return i >= 0 ? floats_[i] : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = Param(name, AnimatorParameterKind::Bool, "SetBool");
  if (i >= 0 && WritesAllowed()) floats_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, AnimatorParameterKind::Bool, "GetBool");
  return i >= 0 && floats_[i] != 0.0f;
}

bool Animator::HasParameter(std::string_view name) const { return machine_ && machine_->FindParameter(name) >= 0; }

std::string_view Animator::CurrentStateName() const {
  if (!machine_ || state_ < 0) return {};
  return machine_->States()[state_].name;
}

std::string_view Animator::CurrentClipName(int layer) const {
  if (!machine_ || state_ < 0 || layer != 0) return {};
  const auto& s = machine_->States()[state_];
  if (!s.blendClips.empty()) return s.blendClips[dominantClip_].clip;
  return s.clip;
}

float Animator::NormalizedTime() const {
  if (!machine_ || state_ < 0) return 0.0f;
  // The division relies on Build rejecting lengths that are not above 0.
  return static_cast<float>(stateTime_ / machine_->States()[state_].length);
}

namespace {
// At t = 2.5 with a length of 1, a loop gives 0.5 and a held clip gives 1.
float ClipTimeOf(const AnimatorController::State& s, double t) {
  if (s.loop) return static_cast<float>(std::fmod(t, static_cast<double>(s.length)));
  return static_cast<float>(std::min(t, static_cast<double>(s.length)));
}
}  // namespace

float Animator::ClipTime() const {
  if (!machine_ || state_ < 0) return 0.0f;
  return ClipTimeOf(machine_->States()[state_], stateTime_);
}

std::string_view Animator::PreviousStateName() const {
  if (!machine_ || previous_ < 0) return {};
  return machine_->States()[previous_].name;
}

float Animator::PreviousClipTime() const {
  if (!machine_ || previous_ < 0) return 0.0f;
  return ClipTimeOf(machine_->States()[previous_], previousTime_);
}

std::span<const float> Animator::BlendWeights() const { return blendWeights_; }

// An empty list holds. Equals and NotEqual compare floats exactly, without a tolerance.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  for (const auto& c : t.conditions) {
    float v = floats_[c.parameter];
    bool ok = false;
    switch (c.op) {
      case AnimatorConditionOp::Greater: ok = v > c.threshold; break;
      case AnimatorConditionOp::Less: ok = v < c.threshold; break;
      case AnimatorConditionOp::Equals: ok = v == c.threshold; break;
      case AnimatorConditionOp::NotEqual: ok = v != c.threshold; break;
      case AnimatorConditionOp::IsTrue: ok = v != 0.0f; break;
      case AnimatorConditionOp::IsFalse: ok = v == 0.0f; break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first candidate that passes wins, so list order is priority. A trigger is consumed only once
// exit time and conditions hold as well: set at normalised time 0.4 with an exit time of 1, it
// stays latched until the state gets there.
bool Animator::TakeTransition(const std::vector<int>& candidates) {
  const auto& all = machine_->Transitions();
  for (int index : candidates) {
    const auto& t = all[index];
    if (t.trigger >= 0 && floats_[t.trigger] == 0.0f) continue;
    if (t.hasExitTime && NormalizedTime() < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    if (t.trigger >= 0) Latch(t.trigger, false);
    Enter(t.to, t.duration);
    return true;
  }
  return false;
}

void Animator::Enter(int state, float fadeSeconds) {
  // A transition taken during a fade drops the state that was fading out; the one that was fading
  // in becomes the previous state.
  previous_ = state_;
  previousTime_ = stateTime_;
  state_ = state;
  stateTime_ = 0.0;
  // The old index could lie past the end of the new state's clip list, and RefreshPoseKind reads
  // it right after this.
  dominantClip_ = 0;
  blendWeights_.clear();  // a blend state fills them in its updates
  fadeSeconds_ = fadeSeconds;
  fadeWeight_ = fadeSeconds > 0.0f ? 0.0f : 1.0f;
  // Without a fade there is nothing to blend from, so the previous state is forgotten at once.
  if (fadeWeight_ >= 1.0f) previous_ = -1;
}

// Weights each clip by closeness to the parameter point. With the point at (0.25, 0) and clips at
// (0, 0) and (1, 0), the squared distances 0.0625 and 0.5625 give raw weights 16 and about 1.78,
// which normalise to 0.9 and 0.1.
void Animator::UpdateBlend() {
  blendWeights_.clear();
  const int dominantBefore = dominantClip_;
  dominantClip_ = 0;
  if (!machine_ || state_ < 0) return;
  const auto& s = machine_->States()[state_];
  if (s.blendClips.empty()) return;
  Vec2 p(s.blendX >= 0 ? floats_[s.blendX] : 0.0f, s.blendY >= 0 ? floats_[s.blendY] : 0.0f);
  // Inverse squared distance weights; a clip exactly at the point takes all of it.
  float sum = 0.0f;
  int exact = -1;
  for (size_t i = 0; i < s.blendClips.size(); ++i) {
    Vec2 d = s.blendClips[i].position - p;
    float d2 = glm::dot(d, d);
    // Within 0.0001 units the reciprocal would blow up, so the clip is marked exact instead. If
    // several clips share the position, the first one takes the full weight.
    if (d2 < 1e-8f && exact < 0) exact = static_cast<int>(i);
    float w = d2 < 1e-8f ? 0.0f : 1.0f / d2;
    blendWeights_.push_back(w);
    sum += w;
  }
  for (size_t i = 0; i < blendWeights_.size(); ++i) {
    if (exact >= 0) {
      blendWeights_[i] = static_cast<int>(i) == exact ? 1.0f : 0.0f;
    } else {
      blendWeights_[i] = sum > 0.0f ? blendWeights_[i] / sum : 0.0f;
    }
    // The strict comparison gives ties to the earlier clip. dominantClip_ never exceeds i here, so
    // both sides are already normalised.
    if (blendWeights_[i] > blendWeights_[dominantClip_]) dominantClip_ = static_cast<int>(i);
  }
  if (dominantClip_ != dominantBefore) RefreshPoseKind();
}

// Offers the event to the object, then to its ancestors, stopping above the first object where a
// receiver handles it. The other active receivers on that same object still get it.
bool Animator::FireEvent(const AnimatorController::State& state, const AnimatorController::Event& event) {
  bool handled = false;
  for (Transform* t = &transform(); t && !handled; t = t->Parent()) {
    GameObject& o = t->gameObject();
    if (o.IsDestroyed()) continue;
    // Re-read the list each time: a handler may add components.
    for (size_t i = 0; i < o.Components().size(); ++i) {
      Component* c = o.Components()[i].get();
      if (!c->IsActiveAndEnabled()) continue;
      if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c)) {
        if (receiver->OnAnimationEvent(event.function)) handled = true;
        // A handler may disable or destroy this animator, so this is tested after each call and
        // tells Advance to stop.
        if (!IsActiveAndEnabled() || gameObject().IsDestroyed()) return false;
      }
    }
  }
  if (!handled) {
    WarnOnce(warnedEvents_, event.function,
             "Animation event '" + event.function + "' of state '" + state.name + "' in machine '" + machine_->Name() +
                 "' on '" + ObjectPath() + "': no behaviour on the object or its parents handles it");
  }
  return IsActiveAndEnabled() && !gameObject().IsDestroyed();
}

void Animator::Advance(float dt) {
  // The negated comparison also turns away a NaN dt.
  if (!machine_ || state_ < 0 || !(dt > 0.0f)) return;
  // At speed 0 the step is 0: no time passes and no event fires, yet transitions are still tested
  // below.
  const double step = static_cast<double>(dt) * std::max(0.0f, speed);
  // Any-state transitions first, then the state's own (see AnimatorController::State).
  const auto& from = machine_->States()[state_];
  // Enter leaves the pose kind stale, hence the refresh after a transition.
  if (TakeTransition(latched_ > 0 ? from.candidates : from.untriggered)) RefreshPoseKind();

  if (previous_ >= 0) {
    previousTime_ += step * machine_->States()[previous_].speed;
    // The fade follows the animator's speed but not the state's: a step of 0.02 in a 0.1 second
    // fade adds 0.2, so it lasts about five updates, starting with the one that took the
    // transition.
    fadeWeight_ = fadeSeconds_ > 0.0f ? std::min(1.0f, fadeWeight_ + static_cast<float>(step) / fadeSeconds_) : 1.0f;
    if (fadeWeight_ >= 1.0f) previous_ = -1;
  }

  const int playing = state_;
  const auto& s = machine_->States()[playing];
  const double before = stateTime_;
  const double after = before + step * s.speed;
  // Stored before events fire, so a handler reading StateTime sees the time at the end of the
  // step.
  stateTime_ = after;
  if (!s.blendClips.empty()) UpdateBlend();
  if (s.events.empty() || after <= before) return;

  const double length = s.length;
  if (!s.loop) {
    for (const auto& e : s.events) {
      // The half-open range fires an event at time 0 on the first step and none twice. Held time
      // runs on past the length, so an event exactly at the end fires in the step that starts at
      // or crosses it.
      if (e.time >= before && e.time < after) {
        // A handler may also restart or switch the machine; once another state plays, the
        // remaining events of this one are dropped.
        if (!FireEvent(s, e) || state_ != playing) return;
      }
    }
    return;
  }
  // With length 1, a step from 0.9 to 2.1 visits loops 0 to 2; an event at 0.5 is tried at 0.5,
  // 1.5 and 2.5, and only 1.5 fires. Past the cap events are skipped, though the state time has
  // moved the full step.
  double firstLoop = std::floor(before / length);
  double lastLoop = std::min(std::floor(after / length), firstLoop + kMaxLoopsPerUpdate);
  for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
    for (const auto& e : s.events) {
      double at = loop * length + e.time;
      if (at >= before && at < after) {
        if (!FireEvent(s, e) || state_ != playing) return;
      }
    }
  }
}

}  // namespace engine
