#pragma once
// UiEvent: the click listeners of a button. Listeners added at run time are kept in order and
// all called on each Invoke. A listener may add or remove listeners (also clearing the list, as
// the heads-up display does before adding its own call): the running Invoke still calls the list
// as it was when it began. A copy of an event (a cloned button) starts without listeners.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {

class UiEvent {
 public:
  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

  void AddListener(std::function<void()> listener);
  void AddListener(Callback listener);
  // Any other callable (a lambda): kept as a std::function.
  template <class F>
  requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, std::function<void()>> &&
           !std::is_same_v<std::decay_t<F>, Callback>) void AddListener(F&& listener) {
    AddListener(std::function<void()>(std::forward<F>(listener)));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke();

 private:
  std::vector<std::shared_ptr<std::function<void()>>> listeners_;
  std::vector<std::shared_ptr<std::function<void()>>> snapshot_;
  bool invoking_ = false;
};

}  // namespace engine
