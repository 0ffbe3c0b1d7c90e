/*
 * Tracks the focus as one index into the button list and keeps the markers in step with it.
 * Focused() checks reachability on each read, so an index whose button was hidden reads as null
 * until Refresh() finds a replacement. MoveFocus() refreshes first, so a step starts from a button
 * that can be reached.
 */
#include "engine/core/ui/FocusGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/UiSystem.h"

namespace engine {

void FocusGroup::OnEnable() {
  focused_ = -1;
  // -2 equals no focus value, not even the -1 of an empty focus, so the next Refresh() sets the
  // markers whatever it finds.
  shownMarker_ = -2;
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Register(*this);
}

void FocusGroup::OnDisable() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Unregister(*this);
}

bool FocusGroup::Reachable(const Button* b) { return b && b->IsActiveAndEnabled() && b->IsInteractable(); }

Button* FocusGroup::Focused() const {
  if (focused_ < 0 || focused_ >= static_cast<int>(buttons.size())) return nullptr;
  Button* b = buttons[static_cast<size_t>(focused_)].Get();
  return Reachable(b) ? b : nullptr;
}

bool FocusGroup::MoveFocus(int step) {
  Refresh();
  if (focused_ < 0 || step == 0) return false;
  const int dir = step > 0 ? 1 : -1;
  int at = focused_;
  // Only reachable buttons count towards step. With button 1 hidden, step 2 from button 0 passes
  // 1, counts 2 and stops on 3; a larger step ends on the last reachable button.
  for (int moved = 0, i = focused_ + dir; i >= 0 && i < static_cast<int>(buttons.size()) && moved != step; i += dir) {
    if (!Reachable(buttons[static_cast<size_t>(i)].Get())) continue;
    at = i;
    moved += dir;
  }
  if (at == focused_) return false;
  focused_ = at;
  ShowMarkers();
  return true;
}

void FocusGroup::Refresh() {
  if (!Focused()) {
    // The nearest reachable button after the lost one, else before it (the first of all when
    // nothing had the focus yet).
    const int count = static_cast<int>(buttons.size());
    const int lost = focused_;
    focused_ = -1;
    for (int i = std::max(lost, 0); i < count && focused_ < 0; ++i) {
      if (Reachable(buttons[static_cast<size_t>(i)].Get())) focused_ = i;
    }
    // The min covers a list that has shrunk: with the focus lost at 5 and 3 buttons left, the
    // search starts at 2.
    for (int i = std::min(lost, count) - 1; i >= 0 && focused_ < 0; --i) {
      if (Reachable(buttons[static_cast<size_t>(i)].Get())) focused_ = i;
    }
  }
  if (shownMarker_ != focused_) ShowMarkers();
}

void FocusGroup::ShowMarkers() {
  for (size_t i = 0; i < buttons.size(); ++i) {
    Button* b = buttons[i].Get();
    if (!b) continue;
    if (GameObject* marker = b->focusMarker.Get()) marker->SetActive(static_cast<int>(i) == focused_);
  }
  shownMarker_ = focused_;
}

}  // namespace engine
