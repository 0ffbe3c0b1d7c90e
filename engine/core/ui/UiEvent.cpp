#include "engine/core/ui/UiEvent.h"

namespace engine {

void UiEvent::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::make_shared<std::function<void()>>(std::move(listener)));
}

void UiEvent::AddListener(Callback listener) {
  if (!listener) return;
  // Callback is move-only; the shared wrapper makes it fit a copyable std::function.
  auto held = std::make_shared<Callback>(std::move(listener));
  listeners_.push_back(std::make_shared<std::function<void()>>([held] { (*held)(); }));
}

void UiEvent::Invoke() {
  if (listeners_.empty()) return;
  // The list as it was when the click began: listeners may change it. The outermost click reuses
  // one snapshot list; a click from inside a listener copies, as that list is in use.
  if (invoking_) {
    const auto calls = listeners_;
    for (const auto& call : calls) (*call)();
    return;
  }
  invoking_ = true;
  snapshot_.assign(listeners_.begin(), listeners_.end());
  for (const auto& call : snapshot_) (*call)();
  snapshot_.clear();
  invoking_ = false;
}

}  // namespace engine
