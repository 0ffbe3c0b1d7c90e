/*
 * Caches a label's layout in two stages: text to parsed glyphs, then parsed glyphs to placed ones.
 * SetText only marks the parse as due; UpdateLayout does the work, and repeats the second stage
 * when the text was parsed again or the LayoutKey differs.
 */
#include "engine/core/ui/Text.h"

namespace engine {

void Text::SetText(std::string_view text) {
  if (!needsParse_ && text == text_) return;
  text_.assign(text);
  needsParse_ = true;
  ++textVersion_;
}

Text::LayoutKey Text::KeyFor(const TextFonts& fonts, Vec2 size) const {
  LayoutKey k;
  k.regular = fonts.regular;
  k.boldFace = fonts.bold;
  k.size = size;
  k.autoSize = enableAutoSizing;
  // Sizes the current mode doesn't use are zeroed, so changing one of them causes no new layout.
  k.fontSize = enableAutoSizing ? 0.0f : fontSize;
  k.fontSizeMin = enableAutoSizing ? fontSizeMin : 0.0f;
  k.fontSizeMax = enableAutoSizing ? fontSizeMax : 0.0f;
  k.wrap = enableWordWrapping;
  k.bold = bold;
  k.align = alignment;
  k.verticalAlign = verticalAlignment;
  return k;
}

void Text::UpdateLayout(const TextFonts& fonts, Vec2 size, TextLayouter& layouter) {
  if (needsParse_) {
    ParseRichText(text_, parsed_);
    needsParse_ = false;
    layoutDirty_ = true;
  }
  const LayoutKey key = KeyFor(fonts, size);
  if (!layoutDirty_ && key == key_) return;
  key_ = key;
  layoutDirty_ = false;

  TextStyle style;
  style.rectSize = size;
  style.wrap = enableWordWrapping;
  style.bold = bold;
  style.align = alignment;
  style.verticalAlign = verticalAlignment;
  style.fontSize = enableAutoSizing ? layouter.FitFontSize(fonts, parsed_, style, fontSizeMin, fontSizeMax) : fontSize;
  sizeUsed_ = style.fontSize;
  // Layout appends to the vector, so the old glyphs must go first; clear() keeps the capacity for
  // reuse.
  glyphs_.clear();
  metrics_ = layouter.Layout(fonts, parsed_, style, glyphs_);
}

}  // namespace engine
