#pragma once
// Animation state machines as data. Content describes a machine (one file per machine under
// content/animators/, read by ParseAnimatorController; code may fill an AnimatorControllerDesc);
// AnimatorController::Build checks it and compiles it into an immutable machine that every
// Animator using it shares.
//
// Model (one layer):
//   parameters   triggers (latched until a transition consumes them), floats, bools
//   states       a clip (or a 2D blend of clips driven by two float parameters), a length in
//                seconds, loop or hold on the last frame, a speed, and named events at given
//                seconds of the clip
//   transitions  from a given state or from any state, to a state; taken on a trigger, at an exit
//                time (normalised state time), when conditions hold, or any mix (all must hold)
//
// Transitions are checked once per update, before time advances: first the any-state ones, then
// those of the current state, each list in content order; the first whose requirements hold is
// taken. An any-state transition never re-enters the current state unless canTransitionToSelf.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/render/Model.h"

namespace engine {

enum class AnimatorParameterKind : uint8_t { Trigger, Float, Bool };

struct AnimatorParameterDesc {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Trigger;
  float defaultFloat = 0.0f;  // floats
  bool defaultBool = false;   // bools
};

struct AnimationEventDesc {
  std::string function;  // the operation called on the animated object's behaviours
  float time = 0.0f;     // seconds into the clip, 0..length
};

struct BlendClipDesc {
  std::string clip;
  Vec2 position{0.0f};  // where the clip sits on the (blendX, blendY) plane
};

struct AnimatorStateDesc {
  std::string name;
  std::string clip;     // the clip's name; empty for a blend state (defaults to the state's name)
  float length = 1.0f;  // seconds, > 0
  bool loop = true;     // false: holds the last frame
  float speed = 1.0f;   // >= 0, multiplies the animator's time
  std::vector<AnimationEventDesc> events;
  // 2D blend: two float parameters and at least one clip on their plane.
  std::string blendX;
  std::string blendY;
  std::vector<BlendClipDesc> blendClips;
};

enum class AnimatorConditionOp : uint8_t { Greater, Less, Equals, NotEqual, IsTrue, IsFalse };

struct AnimatorConditionDesc {
  std::string parameter;  // a float (Greater, Less, Equals, NotEqual) or a bool (IsTrue, IsFalse)
  AnimatorConditionOp op = AnimatorConditionOp::Greater;
  float threshold = 0.0f;
};

struct AnimatorTransitionDesc {
  std::string from;  // a state's name; empty: from any state
  std::string to;
  std::string trigger;  // empty: none; consumed (reset) when the transition is taken
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised state time (1 = one clip length) at which it may leave
  float duration = 0.1f;  // cross-fade seconds, >= 0 (for the renderer's blend)
  bool canTransitionToSelf = false;
  std::vector<AnimatorConditionDesc> conditions;
};

struct AnimatorControllerDesc {
  std::string name;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorParameterDesc> parameters;
  std::vector<AnimatorStateDesc> states;
  std::vector<AnimatorTransitionDesc> transitions;
};

// A problem in a description: `path` is the JSON pointer of the offending value in the machine's
// file layout ("/states/2/events/0/time"), `message` says what was expected and what was found.
struct AnimatorProblem {
  std::string path;
  std::string message;
};

class AnimatorController {
 public:
  struct Event {
    std::string function;
    float time;
  };
  struct BlendClip {
    std::string clip;
    Vec2 position;
    PoseKind pose = PoseKind::Idle;  // PoseKindFromClip(clip)
  };
  struct State {
    std::string name;
    std::string clip;
    float length;
    bool loop;
    float speed;
    std::vector<Event> events;  // sorted by time
    int blendX = -1;            // parameter indexes; -1 for a plain clip
    int blendY = -1;
    std::vector<BlendClip> blendClips;
    std::vector<int> transitions;  // indexes into Transitions(), in content order
    // What an update tests in this state, worked out once by Build:
    //   candidates   the any-state transitions that may leave it (not those re-entering it
    //                without canTransitionToSelf), then its own, each in content order
    //   untriggered  the candidates without a trigger, in the same order: while no trigger is
    //                latched no other candidate can hold
    std::vector<int> candidates;
    std::vector<int> untriggered;
    PoseKind pose = PoseKind::Idle;  // PoseKindFromClip(clip)
  };
  struct Condition {
    int parameter;
    AnimatorConditionOp op;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    int trigger;  // -1: none
    bool hasExitTime;
    float exitTime;
    float duration;
    bool canTransitionToSelf;
    std::vector<Condition> conditions;
  };
  struct Parameter {
    std::string name;
    AnimatorParameterKind kind;
    float defaultFloat;
    bool defaultBool;
  };

  // Checks and compiles a description. Every problem is appended to `problems` (when given);
  // returns nullptr when there was any.
  static std::unique_ptr<AnimatorController> Build(const AnimatorControllerDesc& desc,
                                                   std::vector<AnimatorProblem>* problems = nullptr);

  const std::string& Name() const { return name_; }
  int DefaultState() const { return defaultState_; }
  const std::vector<Parameter>& Parameters() const { return parameters_; }
  const std::vector<State>& States() const { return states_; }
  const std::vector<Transition>& Transitions() const { return transitions_; }
  const std::vector<int>& AnyStateTransitions() const { return anyState_; }

  int FindParameter(std::string_view name) const;  // -1 when absent
  int FindState(std::string_view name) const;      // -1 when absent

 private:
  std::string name_;
  int defaultState_ = 0;
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<int> anyState_;
};

// Parses a machine file's text (JSON with // comments; keys starting with "//" are comments).
// The layout mirrors AnimatorControllerDesc:
//   { "defaultState": "Run0",
//     "parameters": [ { "name": "Run0", "type": "trigger" },
//                     { "name": "Horizontal", "type": "float", "default": 0 } ],
//     "states": [ { "name": "Attack", "clip": "Attack", "length": 1.2, "loop": true,
//                   "events": [ { "function": "OnAttackAnimationCallback", "time": 0.5 } ] },
//                 { "name": "RunBlend", "length": 0.8,
//                   "blend": { "x": "Horizontal", "y": "Vertical",
//                              "clips": [ { "clip": "Run Forward", "position": [0, 1] } ] } } ],
//     "transitions": [ { "to": "Attack", "trigger": "Attack", "duration": 0.1 },
//                      { "from": "RangeAttack", "to": "Attack", "exitTime": 1.0 },
//                      { "from": "Idle", "to": "Run", "conditions": [
//                          { "parameter": "Speed", "op": "greater", "threshold": 0.1 } ] } ] }
// Condition ops: "greater", "less", "equals", "notEqual", "true", "false". A transition without
// "from" leaves any state. Returns false (and appends problems with JSON paths) on bad input; the
// machine's name is not part of the file (the loader names it after the file).
bool ParseAnimatorController(std::string_view jsonText, AnimatorControllerDesc& out,
                             std::vector<AnimatorProblem>& problems);

}  // namespace engine
