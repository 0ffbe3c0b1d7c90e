#pragma once
// Interface text: rich-text parsing, line breaking, alignment and automatic sizing, measured with
// real font metrics so the results hold headless.
//
// Rich text: <color=NAME>, <color=#RRGGBB>, <color=#RRGGBBAA> ... </color> (nested colours restore
// the outer one; an unclosed tag lasts to the end), <b> ... </b>. Names: red, green, blue, yellow,
// white, black, orange, purple, cyan, magenta, lime, grey / gray, lightblue. A line break is a
// newline character or the two characters backslash and n (as typed in a designer's text box).
// Anything else in angle brackets is text, printed as written.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Font;

enum class HorizontalAlign : uint8_t { Left, Center, Right };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

// One character of parsed rich text. '\n' is kept as a glyph (code point 10).
struct RichGlyph {
  uint32_t codepoint = 0;
  Color color{1.0f};      // meaningful when hasColor
  bool hasColor = false;  // inside a <color> tag
  bool bold = false;      // inside <b>
};

// Replaces `out` with the glyphs of `text`. Malformed UTF-8 bytes read as U+FFFD.
void ParseRichText(std::string_view text, std::vector<RichGlyph>& out);
// A colour tag's value: a name or #RRGGBB / #RRGGBBAA (case-insensitive). False when it is neither.
bool ParseTextColor(std::string_view value, Color& out);

struct TextFonts {
  const Font* regular = nullptr;
  const Font* bold = nullptr;  // falls back to regular when null
};

struct TextStyle {
  float fontSize = 36.0f;  // em height, canvas units
  Vec2 rectSize{0.0f};     // the box the text is laid out in, canvas units
  bool wrap = true;        // break lines at spaces to stay inside the box width
  bool bold = false;       // the whole text in the bold face
  HorizontalAlign align = HorizontalAlign::Left;
  VerticalAlign verticalAlign = VerticalAlign::Top;
};

// A placed glyph: the pen position on the baseline, measured from the box's top-left corner with
// y down, in canvas units. Blanks and line breaks produce none.
struct PlacedGlyph {
  uint32_t codepoint = 0;
  Vec2 position{0.0f};
  float size = 0.0f;  // em height
  Color color{1.0f};
  bool hasColor = false;
  bool bold = false;
};

struct TextMetrics {
  Vec2 size{0.0f};  // widest line, and from the first line's ascent to the last line's descent
  int lineCount = 0;
  bool brokeWord = false;  // a word wider than the box had to be split
  // Inside the box: no split word, height and (without wrapping) width within it.
  bool fits = true;
};

// Keeps its scratch buffers between calls: laying out the same text again allocates nothing.
class TextLayouter {
 public:
  TextMetrics Measure(const TextFonts& fonts, std::span<const RichGlyph> glyphs, const TextStyle& style);
  // Measures and appends the placed glyphs to `out`.
  TextMetrics Layout(const TextFonts& fonts, std::span<const RichGlyph> glyphs, const TextStyle& style,
                     std::vector<PlacedGlyph>& out);
  // The largest size in [minSize, maxSize] at which the text fits the box (style.fontSize is
  // ignored); minSize when even that does not fit. Found by bisection to within 0.01 units.
  float FitFontSize(const TextFonts& fonts, std::span<const RichGlyph> glyphs, const TextStyle& style, float minSize,
                    float maxSize);

 private:
  struct Line {
    uint32_t begin = 0;
    uint32_t end = 0;
    float width = 0.0f;
  };
  TextMetrics BreakLines(const TextFonts& fonts, std::span<const RichGlyph> glyphs, const TextStyle& style);

  std::vector<Line> lines_;
  std::vector<float> x_;
  std::vector<float> advance_;
};

}  // namespace engine
