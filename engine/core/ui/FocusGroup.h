#pragma once
// FocusGroup: a set of buttons the keyboard and a gamepad can reach. While a group is live, the
// frame's movement (arrow keys, WASD, a controller's stick: Input::MoveAxis) moves a visible focus
// between its buttons instead of steering the joysticks, and a submit press (Enter, a
// controller's A button: Input::SubmitDown) clicks the focused button as a tap would. The pointer
// keeps working as before.
//
// Down or right moves to the next live, interactable button in list order, up or left to the
// previous one; a deflection counts once until it is let go (or turned to another direction). The
// focus starts on the first reachable button and moves to the nearest reachable one by itself when
// its button is hidden or disabled. Each button's focusMarker object is shown while it has the focus. When several
// groups are live, the one enabled last has the keys (a window over a window).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;

class FocusGroup : public Component {
 public:
  static constexpr const char* kTypeName = "FocusGroup";
  static void DescribeFields(TypeBuilder<FocusGroup>& r);

  std::vector<Ref<Button>> buttons;

  FocusGroup() = default;
  FocusGroup(const FocusGroup& other) : Component(other), buttons(other.buttons) {}

  void OnEnable() override;
  void OnDisable() override;

  // The focused button, or null when none is reachable.
  Button* Focused() const;
  // Moves the focus by `step` reachable buttons (clamped at the ends); returns whether it moved.
  bool MoveFocus(int step);
  // Keeps the focus on a reachable button and each marker's visibility in step with it.
  void Refresh();

 private:
  friend class UiSystem;
  static bool Reachable(const Button* b);
  void ShowMarkers();

  int focused_ = -1;
  int shownMarker_ = -2;
  int systemSlot_ = -1;
};

}  // namespace engine
