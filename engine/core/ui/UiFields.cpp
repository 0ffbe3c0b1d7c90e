// Designer fields of the interface components (see engine/content/Fields.h). Registered with the
// content registry by RegisterUiTypes() (UiTypes.h).

#include "engine/content/Fields.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"

namespace engine {

// Binds the stored members directly. With the anchors at (0, 0) and (1, 1) in a parent of 400 by
// 300, a sizeDelta of (-20, -10) leaves a rectangle of 380 by 290.
DS_FIELDS(RectTransform) {
  r.Doc("The object's rectangle inside its parent's (canvas units, y up); by default it fills the parent.");
  r.Field("anchorMin", &RectTransform::anchorMin_).Doc("fractions of the parent's rectangle, (0, 0) bottom-left");
  r.Field("anchorMax", &RectTransform::anchorMax_).Doc("fractions of the parent's rectangle, (1, 1) top-right");
  r.Field("pivot", &RectTransform::pivot_).Doc("fractions of the own rectangle; the Transform's origin");
  r.Field("anchoredPosition", &RectTransform::anchoredPosition_).Doc("canvas units from the anchors' reference point");
  r.Field("sizeDelta", &RectTransform::sizeDelta_).Doc("canvas units added to the anchors' span");
}

// UiSystem starts its layout from root canvases and reaches nested ones through the tree below
// them.
DS_FIELDS(Canvas) {
  r.Doc("The root of an interface tree (screen or world space), or a nested layer.");
  r.Field("renderMode", &Canvas::renderMode);
  r.Field("referenceResolution", &Canvas::referenceResolution).Doc("pixels the layout is designed for");
  r.Field("screenMatchMode", &Canvas::screenMatchMode);
  r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1).Doc("0 width .. 1 height");
  r.Field("sortingOrder", &Canvas::sortingOrder).Doc("higher draws on top");
  // Without it, a nested canvas draws inside the enclosing layer and UiSystem ignores its
  // sortingOrder.
  r.Field("overrideSorting", &Canvas::overrideSorting).Doc("nested canvases: an own layer at sortingOrder");
}

DS_FIELDS(Graphic) {
  r.Field("color", &Graphic::color);
  // Consulted on screen layers, and just when the object has no live Button or Joystick, as those
  // take the pointer regardless of this flag.
  r.Field("raycastTarget", &Graphic::raycastTarget).Doc("stops the pointer from reaching what lies behind");
}

DS_FIELDS(Image) {
  // Brings in color and raycastTarget, so they are not listed again here.
  r.Base<Graphic>();
  r.Field("sprite", &Image::sprite).Doc("icon name; empty: plain colour");
  r.Field("fillMethod", &Image::fillMethod);
  // For a radial fill this is the share of the full turn: 0.25 keeps a pie of 90 degrees.
  r.Field("fillAmount", &Image::fillAmount_).Range(0, 1);
  // One number serves all fill methods, so its meaning depends on fillMethod; horizontal and
  // vertical fills have meanings for 0 and 1 alone.
  r.Field("fillOrigin", &Image::fillOrigin)
      .Range(0, 3)
      .Doc(
          "horizontal 0 left 1 right; vertical 0 bottom 1 top; "
          "radial 0 bottom 1 right 2 top 3 left");
  r.Field("fillClockwise", &Image::fillClockwise);
}

DS_FIELDS(Text) {
  r.Base<Graphic>();
  r.Field("text", &Text::text_).Doc("rich text: <color=...>, <b>, line breaks");
  r.Field("fontSize", &Text::fontSize).Min(0).Doc("canvas units (em height)");
  r.Field("enableAutoSizing", &Text::enableAutoSizing);
  r.Field("fontSizeMin", &Text::fontSizeMin).Min(0).Doc("canvas units");
  r.Field("fontSizeMax", &Text::fontSizeMax).Min(0).Doc("canvas units");
  r.Field("enableWordWrapping", &Text::enableWordWrapping);
  r.Field("bold", &Text::bold);
  r.Field("alignment", &Text::alignment);
  r.Field("verticalAlignment", &Text::verticalAlignment);
}

// Layout applies the value by moving the fill's anchors, which is why a world canvas holding a
// live slider is laid out again each frame.
DS_FIELDS(Slider) {
  r.Doc("A value shown by a fill rectangle; display only.");
  r.Field("fillRect", &Slider::fillRect);
  r.Field("handleRect", &Slider::handleRect);
  r.Field("direction", &Slider::direction);
  r.Field("minValue", &Slider::minValue_);
  r.Field("maxValue", &Slider::maxValue_);
  r.Field("value", &Slider::value_);
}

DS_FIELDS(Button) {
  r.Field("interactable", &Button::interactable);
  r.Field("targetGraphic", &Button::targetGraphic).Doc("tinted by state; default: the Image on this object");
  r.Field("normalColor", &Button::normalColor);
  r.Field("pressedColor", &Button::pressedColor);
  r.Field("disabledColor", &Button::disabledColor);
  r.Field("focusMarker", &Button::focusMarker).Doc("shown while the button has the keyboard / gamepad focus");
  r.Field("onClickTargets", &Button::onClickTargets).Doc("the objects the operations go to (one serves all)");
  // "EnableDisablePauseMenu(true)" splits into a name and the text "true", which is read as the
  // type the operation takes. Text that does not fit logs a warning and the operation does not
  // run.
  r.Field("onClickOperations", &Button::onClickOperations)
      .Doc("\"Name\" or \"Name(argument)\": true/false, an integer, a number or a string");
}

DS_FIELDS(Joystick) {
  r.Doc("Floating virtual joystick; its rectangle is the touch area.");
  // The minimum of 1 keeps full deflection at a real distance: with a radius of 100, dragging 50
  // units is half way, dead zone aside.
  r.Field("radius", &Joystick::radius).Min(1).Doc("canvas units of drag for full deflection");
  // Scales with radius: a radius of 100 and a range of 0.5 let the handle travel 50 canvas units.
  r.Field("handleRange", &Joystick::handleRange).Min(0).Doc("handle travel in radii");
  r.Field("deadZone", &Joystick::deadZone).Range(0, 1);
  r.Field("floating", &Joystick::floating).Doc("background shown only while pressed, where pressed");
  r.Field("background", &Joystick::background);
  r.Field("handle", &Joystick::handle);
}

}  // namespace engine

namespace engine {

DS_FIELDS(FocusGroup) {
  r.Doc(
      "Buttons reached with the arrow keys, WASD or a gamepad's stick; Enter or the A button clicks the focused one.");
  // UiSystem passes +1 for down or right and -1 for up or left, so the order of this list decides
  // where the focus goes, not the buttons' places on screen.
  r.Field("buttons", &FocusGroup::buttons).Doc("in focus order: down/right moves to the next");
}

}  // namespace engine
