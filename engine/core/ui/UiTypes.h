#pragma once
// Registers the interface components and their enums with the content registry. Inline so that
// engine_core does not link engine_content: call it from code that does (the game's type
// registration, tools, tests that load interface content).

#include "engine/content/Registry.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"

namespace engine {

inline void RegisterUiTypes() {
  TypeRegistry& r = Types();
  r.RegisterEnum<CanvasRenderMode>("CanvasRenderMode", {"ScreenSpace", "WorldSpace"});
  r.RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {"MatchWidthOrHeight", "Expand", "Shrink"});
  r.RegisterEnum<FillMethod>("FillMethod", {"None", "Horizontal", "Vertical", "Radial"});
  r.RegisterEnum<HorizontalAlign>("HorizontalAlign", {"Left", "Center", "Right"});
  r.RegisterEnum<VerticalAlign>("VerticalAlign", {"Top", "Middle", "Bottom"});
  r.RegisterEnum<SliderDirection>("SliderDirection", {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  r.RegisterComponent<RectTransform>();
  r.RegisterComponent<Canvas>();
  r.RegisterComponent<Image>();
  r.RegisterComponent<Text>();
  r.RegisterComponent<Slider>();
  r.RegisterComponent<Button>();
  r.RegisterComponent<Joystick>();
  r.RegisterComponent<FocusGroup>();
}

}  // namespace engine
