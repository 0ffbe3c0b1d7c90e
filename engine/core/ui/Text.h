#pragma once
// Text: a label laid out inside the object's rectangle with the DejaVu faces' real metrics.
//
// Rich text (<color=...>, <b>, line breaks) is described in TextLayout.h. A colour tag replaces
// the label's colour for its characters; the label's alpha still multiplies theirs, so fading the
// label fades tagged text too.
//
// Automatic sizing: when enableAutoSizing is on, the label uses the largest size in
// [fontSizeMin, fontSizeMax] at which the text fits its rectangle (no word split, all lines inside
// the height), and fontSizeMin when nothing fits; fontSize is used when it is off. The layout is
// redone by the UI system when the text, a setting or the rectangle changed; FontSizeUsed() and
// Glyphs() read the last one.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ui/Graphic.h"
#include "engine/core/ui/TextLayout.h"

namespace engine {

class Text : public Graphic {
 public:
  static constexpr const char* kTypeName = "Text";
  static void DescribeFields(TypeBuilder<Text>& r);

  float fontSize = 36.0f;  // em height, canvas units
  bool enableAutoSizing = false;
  float fontSizeMin = 18.0f;
  float fontSizeMax = 72.0f;
  bool enableWordWrapping = true;
  bool bold = false;  // the whole label in the bold face
  HorizontalAlign alignment = HorizontalAlign::Left;
  VerticalAlign verticalAlignment = VerticalAlign::Top;

  Text() : Graphic(UiRole::Text) {}
  Text(const Text&) = default;

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text);
  // Room for texts of up to `glyphs` glyphs, so that setting one lays it out without allocating
  // (pooled labels, reserved as they are made).
  void ReserveGlyphs(size_t glyphs) {
    parsed_.reserve(glyphs);
    glyphs_.reserve(glyphs);
  }
  // Grows with every SetText that changed the text.
  uint32_t TextVersion() const { return textVersion_; }

  // Lays the text out for a rectangle of `size` canvas units unless nothing changed since the last
  // time. The UI system calls it every frame for live labels.
  void UpdateLayout(const TextFonts& fonts, Vec2 size, TextLayouter& layouter);
  // From the last layout.
  float FontSizeUsed() const { return sizeUsed_; }
  const TextMetrics& Metrics() const { return metrics_; }
  std::span<const PlacedGlyph> Glyphs() const { return glyphs_; }
  std::span<const RichGlyph> Parsed() const { return parsed_; }

 private:
  struct LayoutKey {
    const Font* regular = nullptr;
    const Font* boldFace = nullptr;
    Vec2 size{-1.0f};
    float fontSize = 0.0f, fontSizeMin = 0.0f, fontSizeMax = 0.0f;
    bool autoSize = false, wrap = false, bold = false;
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool operator==(const LayoutKey&) const = default;
  };
  LayoutKey KeyFor(const TextFonts& fonts, Vec2 size) const;

  std::string text_;
  std::vector<RichGlyph> parsed_;
  std::vector<PlacedGlyph> glyphs_;
  TextMetrics metrics_;
  LayoutKey key_;
  float sizeUsed_ = 0.0f;
  bool needsParse_ = true;  // also for text a content file wrote straight into text_
  bool layoutDirty_ = true;
  uint32_t textVersion_ = 0;
};

}  // namespace engine
