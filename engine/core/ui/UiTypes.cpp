/*
 * Fills the shared type registry with what interface content refers to: the glyph table asset kind
 * with its loader, then the enums, then the components. RegisterUiTypes only hands the loader over
 * as a function pointer; the loader parses a file's text into a table and sends its problems to
 * the diagnostics.
 */
#include "engine/core/ui/UiTypes.h"

#include <memory>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/IconGlyphs.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"

namespace engine {
namespace {

std::unique_ptr<IconGlyphs> LoadIconGlyphsAsset(const AssetFile& file, Diagnostics& diagnostics) {
  auto table = std::make_unique<IconGlyphs>();
  std::vector<AssetProblem> problems;
  const bool ok = ParseIconGlyphs(file.text, *table, problems);
  // Problems are reported before the result is looked at, so a table that parsed successfully but
  // with remarks still loads and its remarks still show.
  for (const AssetProblem& p : problems) diagnostics.Error(file.path, p.path, p.message);
  // A failed parse gives null, and the partly filled table is freed here.
  if (!ok) return nullptr;
  // Set after parsing, so the asset's file name replaces any name the parser may have stored.
  table->name = file.name;
  return table;
}

}  // namespace

void RegisterUiTypes() {
  TypeRegistry& r = Types();
  r.RegisterAssetKind<IconGlyphs>("glyphs", "glyphs", &LoadIconGlyphsAsset, {},
                                  "which symbol an icon sprite draws (see engine/core/ui/IconGlyphs.h)");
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
