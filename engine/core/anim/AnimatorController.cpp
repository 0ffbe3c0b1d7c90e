/*
 * Compiles a machine description into the form animators run, replacing names with indexes and
 * working out in advance which transitions each state has to test. Build goes through parameters,
 * states, the default state and then transitions, because each pass looks up names that earlier
 * ones stored. It carries on after a mistake so that one call reports as many as it can, and a
 * single problem is enough to make it return null. The finished machine holds no playing state,
 * which is what lets animators share it.
 */
#include "engine/core/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"

namespace engine {
namespace {

const char* KindName(AnimatorParameterKind k) {
  switch (k) {
    case AnimatorParameterKind::Trigger: return "trigger";
    case AnimatorParameterKind::Float: return "float";
    case AnimatorParameterKind::Bool: return "bool";
  }
  return "?";
}

}  // namespace

// A linear search for the exact name. The index doubles as the slot in each Animator's parameter
// array, so parameter order must not change once the machine is built.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<AnimatorController> AnimatorController::Build(const AnimatorControllerDesc& desc,
                                                              std::vector<AnimatorProblem>* problems) {
  // Collected apart from the caller's list, which may be null or already hold entries, so success
  // depends on this description alone.
  std::vector<AnimatorProblem> local;
  auto problem = [&](std::string path, std::string message) { local.push_back({std::move(path), std::move(message)}); };

  auto c = std::make_unique<AnimatorController>();
  c->name_ = desc.name;

  for (size_t i = 0; i < desc.parameters.size(); ++i) {
    const AnimatorParameterDesc& p = desc.parameters[i];
    std::string at = "/parameters/" + std::to_string(i);
    if (p.name.empty()) problem(at + "/name", "must not be empty");
    // Looked up before the push, or each entry would find itself. A faulty entry is still added,
    // which keeps indexes equal to the description's and lets later checks go on.
    if (c->FindParameter(p.name) >= 0) problem(at + "/name", "duplicate parameter name (got \"" + p.name + "\")");
    c->parameters_.push_back({p.name, p.kind, p.defaultFloat, p.defaultBool});
  }

  // Returns the index of a float parameter, or reports the problem at the given path and returns
  // -1. A blend needs both axes, so a missing name on either is reported here.
  auto floatParam = [&](const std::string& name, const std::string& at) {
    int index = c->FindParameter(name);
    if (index < 0) {
      problem(at, "must name a float parameter (got \"" + name + "\", which does not exist)");
    } else if (c->parameters_[index].kind != AnimatorParameterKind::Float) {
      problem(at, "must name a float parameter (got \"" + name + "\", a " + KindName(c->parameters_[index].kind) + ")");
      index = -1;
    }
    return index;
  };

  if (desc.states.empty()) problem("/states", "must hold at least one state");
  for (size_t i = 0; i < desc.states.size(); ++i) {
    const AnimatorStateDesc& s = desc.states[i];
    std::string at = "/states/" + std::to_string(i);
    if (s.name.empty()) problem(at + "/name", "must not be empty");
    if (c->FindState(s.name) >= 0) problem(at + "/name", "duplicate state name (got \"" + s.name + "\")");
    // The negated comparison catches NaN and isfinite catches infinity. Animator divides by this
    // length and wraps time with it.
    if (!(s.length > 0.0f) || !std::isfinite(s.length)) {
      problem(at + "/length", "must be > 0 seconds (got " + FormatFloat(s.length) + ")");
    }
    if (!(s.speed >= 0.0f) || !std::isfinite(s.speed)) {
      problem(at + "/speed", "must be >= 0 (got " + FormatFloat(s.speed) + ")");
    }
    State state;
    state.name = s.name;
    state.clip = s.clip;
    state.length = s.length;
    state.loop = s.loop;
    state.speed = s.speed;
    for (size_t e = 0; e < s.events.size(); ++e) {
      const AnimationEventDesc& ev = s.events[e];
      std::string eat = at + "/events/" + std::to_string(e);
      if (ev.function.empty()) problem(eat + "/function", "must name an operation");
      // Both ends are allowed: with a length of 1.2, an event at 1.2 passes and one at 1.3 is
      // reported.
      if (!(ev.time >= 0.0f && ev.time <= s.length)) {
        problem(eat + "/time", "must be within 0.." + FormatFloat(s.length) + " seconds, the state's length (got " +
                                   FormatFloat(ev.time) + ")");
      }
      state.events.push_back({ev.function, ev.time});
    }
    // Sorting lets events fire in time order, and the stable sort keeps content order among events
    // at the same time. It runs after the checks, whose paths use the positions in the
    // description.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    // Any one blend field makes this a blend, so a half-written one is reported rather than played
    // as a plain clip.
    bool isBlend = !s.blendClips.empty() || !s.blendX.empty() || !s.blendY.empty();
    if (isBlend) {
      state.blendX = floatParam(s.blendX, at + "/blend/x");
      state.blendY = floatParam(s.blendY, at + "/blend/y");
      if (s.blendClips.empty()) problem(at + "/blend/clips", "must hold at least one clip");
      for (size_t b = 0; b < s.blendClips.size(); ++b) {
        if (s.blendClips[b].clip.empty()) {
          problem(at + "/blend/clips/" + std::to_string(b) + "/clip", "must name a clip");
        }
        state.blendClips.push_back(
            {s.blendClips[b].clip, s.blendClips[b].position, PoseKindFromClip(s.blendClips[b].clip)});
      }
      // A blend without a clip name borrows its first blend clip's, and a plain state falls back
      // to its own name. The pose family is derived from the result, so it has to come after both.
      if (state.clip.empty() && !state.blendClips.empty()) state.clip = state.blendClips[0].clip;
    } else if (state.clip.empty()) {
      state.clip = state.name;
    }
    state.pose = PoseKindFromClip(state.clip);
    c->states_.push_back(std::move(state));
  }

  if (desc.defaultState.empty()) {
    c->defaultState_ = 0;
  } else {
    c->defaultState_ = c->FindState(desc.defaultState);
    if (c->defaultState_ < 0) {
      problem("/defaultState", "must name a state (got \"" + desc.defaultState + "\")");
      // Index 0 merely lets the checks continue; the recorded problem already rules out a result.
      c->defaultState_ = 0;
    }
  }

  for (size_t i = 0; i < desc.transitions.size(); ++i) {
    const AnimatorTransitionDesc& t = desc.transitions[i];
    std::string at = "/transitions/" + std::to_string(i);
    Transition tr;
    // -1 stands for any state, but a failed lookup gives -1 as well. The code below therefore also
    // asks whether the description's name was empty.
    tr.from = -1;
    if (!t.from.empty()) {
      tr.from = c->FindState(t.from);
      if (tr.from < 0) problem(at + "/from", "must name a state (got \"" + t.from + "\")");
    }
    tr.to = c->FindState(t.to);
    if (tr.to < 0) problem(at + "/to", "must name a state (got \"" + t.to + "\")");
    tr.trigger = -1;
    if (!t.trigger.empty()) {
      tr.trigger = c->FindParameter(t.trigger);
      if (tr.trigger < 0) {
        problem(at + "/trigger", "must name a trigger parameter (got \"" + t.trigger + "\", which does not exist)");
      } else if (c->parameters_[tr.trigger].kind != AnimatorParameterKind::Trigger) {
        problem(at + "/trigger", "must name a trigger parameter (got \"" + t.trigger + "\", a " +
                                     KindName(c->parameters_[tr.trigger].kind) + ")");
        tr.trigger = -1;
      }
    }
    tr.hasExitTime = t.hasExitTime;
    tr.exitTime = t.exitTime;
    // Values above 1 are valid: on a looping state, 2.5 means halfway through the third loop.
    if (t.hasExitTime && !(t.exitTime >= 0.0f && std::isfinite(t.exitTime))) {
      problem(at + "/exitTime", "must be >= 0 (got " + FormatFloat(t.exitTime) + ")");
    }
    tr.duration = t.duration;
    if (!(t.duration >= 0.0f) || !std::isfinite(t.duration)) {
      problem(at + "/duration", "must be >= 0 seconds (got " + FormatFloat(t.duration) + ")");
    }
    tr.canTransitionToSelf = t.canTransitionToSelf;
    for (size_t k = 0; k < t.conditions.size(); ++k) {
      const AnimatorConditionDesc& cd = t.conditions[k];
      std::string cat = at + "/conditions/" + std::to_string(k) + "/parameter";
      int p = c->FindParameter(cd.parameter);
      // The operator decides the kind: true and false tests need a bool, the four comparisons a
      // float. Triggers cannot be used in conditions.
      bool wantsBool = cd.op == AnimatorConditionOp::IsTrue || cd.op == AnimatorConditionOp::IsFalse;
      AnimatorParameterKind want = wantsBool ? AnimatorParameterKind::Bool : AnimatorParameterKind::Float;
      if (p < 0) {
        problem(cat, std::string("must name a ") + KindName(want) + " parameter (got \"" + cd.parameter +
                         "\", which does not exist)");
      } else if (c->parameters_[p].kind != want) {
        problem(cat, std::string("must name a ") + KindName(want) + " parameter for this op (got \"" + cd.parameter +
                         "\", a " + KindName(c->parameters_[p].kind) + ")");
        p = -1;
      }
      // Only resolved indexes are stored, so Animator can read its parameter array without a range
      // check.
      if (p >= 0) tr.conditions.push_back({p, cd.op, cd.threshold});
    }
    // Looks at the description's own trigger and conditions, so a misspelt name is reported once
    // for the name and not again as a missing requirement.
    if (tr.trigger < 0 && !tr.hasExitTime && t.conditions.empty() && t.trigger.empty()) {
      problem(at, "needs a trigger, an exit time or a condition (otherwise it is taken every frame)");
    }
    // The index is taken before the push at the end of the pass, so it is the slot this transition
    // will get. One with an unresolved end is stored but linked to no state.
    int index = static_cast<int>(c->transitions_.size());
    if (tr.to >= 0 && (t.from.empty() || tr.from >= 0)) {
      if (tr.from < 0) {
        c->anyState_.push_back(index);
      } else {
        c->states_[tr.from].transitions.push_back(index);
      }
    }
    c->transitions_.push_back(std::move(tr));
  }

  // Needs the complete list, since any-state transitions apply to states declared before them. Say
  // any-state transition 0 leads to state 1, any-state transition 2 leads to state 0, and state 1
  // owns transition 1. Without canTransitionToSelf, state 1 gets candidates 2, 1, and if only
  // transition 1 lacks a trigger, its untriggered list is just 1.
  for (size_t i = 0; i < c->states_.size(); ++i) {
    State& state = c->states_[i];
    for (int index : c->anyState_) {
      const Transition& t = c->transitions_[index];
      if (t.to != static_cast<int>(i) || t.canTransitionToSelf) state.candidates.push_back(index);
    }
    // Appending the state's own transitions last gives the any-state ones priority, because
    // Animator takes the first that holds.
    state.candidates.insert(state.candidates.end(), state.transitions.begin(), state.transitions.end());
    for (int index : state.candidates) {
      if (c->transitions_[index].trigger < 0) state.untriggered.push_back(index);
    }
  }

  if (!local.empty()) {
    if (problems) problems->insert(problems->end(), local.begin(), local.end());
    return nullptr;
  }
  return c;
}

}  // namespace engine
