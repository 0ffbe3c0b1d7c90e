#pragma once
// How animation events reach the game.
//
// Dispatch rule: when a state's event time is passed, the Animator looks at its own object first,
// then at each ancestor in turn. On the first object that has at least one live behaviour
// implementing AnimationEventReceiver whose OnAnimationEvent returns true for the event's name,
// every such behaviour on that object is called (in component order) and the search stops there;
// objects further up are not asked. When nobody handles it, the animator logs one warning per
// event name ("Animation event 'X' of state 'S' in machine 'M' on 'Path/To/Object': no behaviour
// on the object or its parents handles it").
//
// A behaviour opts in by also deriving from AnimationEventReceiver:
//
//   class EnemyBehaviour : public Enemy, public engine::AnimationEventReceiver {
//     bool OnAnimationEvent(std::string_view function) override {
//       return engine::CallAnimationEvent(this, function, {
//           {"OnAttackAnimationCallback", &EnemyBehaviour::OnAttackAnimationCallback},
//           {"OnDeathAnimationCallBack", &EnemyBehaviour::OnDeathAnimationCallBack}});
//     }
//   };
//
// A handler may deactivate or destroy the object (its own or the animator's); the animator stops
// its update at once when it is no longer live.

#include <initializer_list>
#include <string_view>
#include <utility>

namespace engine {

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // Runs the operation named `function` and returns true; returns false when this behaviour has
  // no operation of that name.
  virtual bool OnAnimationEvent(std::string_view function) = 0;
};

// Calls the member named `function` from a table of (name, member) pairs; false when absent.
// Members may be virtual: the call goes to the most derived override.
template <class T>
bool CallAnimationEvent(T* self, std::string_view function,
                        std::initializer_list<std::pair<std::string_view, void (T::*)()>> table) {
  for (const auto& [name, member] : table) {
    if (name == function) {
      (self->*member)();
      return true;
    }
  }
  return false;
}

}  // namespace engine
