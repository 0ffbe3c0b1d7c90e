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
  // The list as it was when the click began: listeners may change it.
  const auto calls = listeners_;
  for (const auto& call : calls) (*call)();
}

}  // namespace engine
