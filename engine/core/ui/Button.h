#pragma once
// Button: clicks when the primary pointer goes down and comes up again inside its rectangle while
// it is interactable, live and the front-most thing taking the pointer there (see UiSystem).
// A click runs the run-time listeners of onClick first, then the designer-wired calls (UiCall.h):
// onClickOperations[i] ("Name" or "Name(argument)") goes to onClickTargets[i], or to the single
// target when there is only one.
//
// Its target graphic (the Image on the same object unless set) is tinted: pressedColor while the
// pointer holds it, disabledColor while it is not interactable, normalColor otherwise; the tint
// multiplies the graphic's own colour when drawn and leaves GetColor() alone. Child images are
// ordinary children. A button that is not interactable still takes the pointer, so a press on it
// does not fall through to what lies behind.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"

#include "engine/core/Ref.h"
#include "engine/core/ui/Graphic.h"
#include "engine/core/ui/UiBehaviour.h"
#include "engine/core/ui/UiCall.h"
#include "engine/core/ui/UiEvent.h"

namespace engine {

class Button : public UiBehaviour {
 public:
  static constexpr const char* kTypeName = "Button";
  static void DescribeFields(TypeBuilder<Button>& r);

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  UiEvent onClick;
  std::vector<Ref<GameObject>> onClickTargets;
  std::vector<std::string> onClickOperations;
  // Shown while a FocusGroup gives this button the keyboard / gamepad focus.
  Ref<GameObject> focusMarker;

  Button() : UiBehaviour(UiRole::Button) {}
  Button(const Button&) = default;

  void OnDisable() override;

  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool on) { interactable = on; }
  // The pointer went down on it and has not come up yet.
  bool IsPressed() const { return pressed_; }

  // Runs the click now (listeners, then designer calls) if the button is live and interactable,
  // as a tap would. Returns whether it ran.
  bool Click();

  // The graphic the tint applies to: targetGraphic, else the Image or Text on this object.
  Graphic* TargetGraphic() const;
  // Sets the target graphic's tint for the current state (the UI system does it every layout).
  void ApplyTint();

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

}  // namespace engine
