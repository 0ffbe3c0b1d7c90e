/*
 * Parses tagged text into glyphs, breaks them into lines and places them in a box. ParseRichText
 * resolves the tags, so the layouter sees plain characters with colour and bold flags. BreakLines
 * does the measuring for Measure, Layout and FitFontSize, and leaves its lines and pen positions
 * in lines_, x_ and advance_. Layout reads those buffers straight after its own call, as the next
 * call overwrites them.
 */
#include "engine/core/ui/TextLayout.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Utf8.h"
#include "engine/core/ui/Font.h"

namespace engine {
namespace {

constexpr float kFitSlack = 1e-3f;  // canvas units a line may exceed its box by (float noise)

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strips quotes as well as spaces, so color="red" and color=red name the same colour.
std::string_view Trim(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '"' || v.front() == '\'')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '"' || v.back() == '\'')) v.remove_suffix(1);
  return v;
}

}  // namespace

bool ParseTextColor(std::string_view value, Color& out) {
  value = Trim(value);
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    int digits[8] = {};
    for (size_t i = 0; i < hex.size(); ++i) {
      digits[i] = HexDigit(hex[i]);
      if (digits[i] < 0) return false;
    }
    // Alpha starts at 1 and stays there for the three and six digit forms, which don't give one.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (hex.size() <= 4) {
      // Times 17 doubles the digit: f is 15 * 17 = 255, and 8 is 136, the same as 88.
      for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<float>(digits[i] * 17) / 255.0f;
    } else {
      for (size_t i = 0; i < hex.size() / 2; ++i)
        c[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNamed[] = {
      {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},          {"yellow", {1, 1, 0, 1}},
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.627f, 0.125f, 0.941f, 1}},
      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
      {"lime", {0.5f, 1, 0, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
  };
  for (const Named& n : kNamed) {
    if (EqualsIgnoreCase(value, n.name)) {
      out = n.color;
      return true;
    }
  }
  return false;
}

void ParseRichText(std::string_view text, std::vector<RichGlyph>& out) {
  out.clear();
  constexpr int kMaxDepth = 16;  // deeper colour nesting keeps the innermost colours
  Color colors[kMaxDepth];
  int colorDepth = 0;
  int boldDepth = 0;
  const auto emit = [&](uint32_t cp) {
    RichGlyph g;
    g.codepoint = cp;
    g.bold = boldDepth > 0;
    if (colorDepth > 0) {
      g.hasColor = true;
      // The depth goes on counting past the 16 slots, so closing tags still pair with their
      // opening ones; at depth 18 the colour comes from slot 15.
      g.color = colors[std::min(colorDepth, kMaxDepth) - 1];
    }
    out.push_back(g);
  };

  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      emit('\n');
      i += 2;
      continue;
    }
    // Dropped, so a carriage return and newline pair makes one line break.
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (EqualsIgnoreCase(tag, "b")) {
          ++boldDepth;
        } else if (EqualsIgnoreCase(tag, "/b")) {
          // An unmatched closing tag is swallowed without printing, and the depth never goes below
          // zero.
          if (boldDepth > 0) --boldDepth;
        } else if (EqualsIgnoreCase(tag, "/color")) {
          if (colorDepth > 0) --colorDepth;
        } else if (tag.size() > 6 && EqualsIgnoreCase(tag.substr(0, 6), "color=")) {
          Color col;
          if (ParseTextColor(tag.substr(6), col)) {
            if (colorDepth < kMaxDepth) {
              colors[colorDepth] = col;
            } else {
              colors[kMaxDepth - 1] = col;
            }
            ++colorDepth;
          } else {
            known = false;
          }
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // Also reached by a '<' with no '>' after it or with an unknown tag: just the '<' is emitted
    // here, and what follows is parsed as usual. DecodeUtf8 has to advance i, since nothing else
    // moves the loop on from here.
    emit(DecodeUtf8(text, i));
  }
}

// Walks the glyphs once with a pen, storing x_ relative to the start of the glyph's line. When a
// glyph passes the right edge, the word it belongs to moves down to a new line; a word that is
// still too wide is split.
TextMetrics TextLayouter::BreakLines(const TextFonts& fonts, std::span<const RichGlyph> glyphs,
                                     const TextStyle& style) {
  lines_.clear();
  TextMetrics m;
  const size_t n = glyphs.size();
  x_.resize(n);
  advance_.resize(n);
  const Font* regular = fonts.regular;
  // Leaves lineCount at 0, which Layout tests before it dereferences the regular font.
  if (!regular || n == 0) {
    m.fits = true;
    return m;
  }
  const Font* bold = fonts.bold ? fonts.bold : regular;
  const float size = style.fontSize;
  const float width = style.rectSize.x;

  size_t lineBegin = 0;
  long lastSpace = -1;  // in the current line
  float pen = 0.0f;
  uint32_t prev = 0;
  const auto endLine = [&](size_t begin, size_t end) {
    float w = 0.0f;
    for (size_t k = begin; k < end; ++k) {
      // Trailing spaces don't count towards the width, so they don't push centred or right-aligned
      // lines off their place.
      if (glyphs[k].codepoint != ' ') w = std::max(w, x_[k] + advance_[k]);
    }
    lines_.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end), w});
    m.size.x = std::max(m.size.x, w);
  };

  for (size_t i = 0; i < n; ++i) {
    const uint32_t cp = glyphs[i].codepoint;
    if (cp == '\n') {
      x_[i] = pen;
      advance_[i] = 0.0f;
      endLine(lineBegin, i);
      lineBegin = i + 1;
      lastSpace = -1;
      pen = 0.0f;
      // No kerning is applied between the last glyph of one line and the first of the next.
      prev = 0;
      continue;
    }
    const Font& font = (glyphs[i].bold || style.bold) ? *bold : *regular;
    const float adv = font.Advance(cp) * size;
    float x = pen + (prev ? font.Kerning(prev, cp) * size : 0.0f);
    // Spaces may hang over the edge without starting a line. The i > lineBegin test keeps at least
    // one glyph on a line, so even a box of zero width makes progress.
    if (style.wrap && cp != ' ' && i > lineBegin && x + adv > width + kFitSlack) {
      if (lastSpace >= static_cast<long>(lineBegin)) {
        // Move the word after the last space to a new line.
        const size_t wordBegin = static_cast<size_t>(lastSpace) + 1;
        endLine(lineBegin, static_cast<size_t>(lastSpace));
        // Take "aa bb" with letters 10 wide, a space of 5 and a box of 40. The last b would end at
        // 45, so shift is 25: the first b moves to 0, and pen and x go from 35 to 10. The space
        // itself belongs to neither line.
        const float shift = wordBegin < i ? x_[wordBegin] : pen;
        for (size_t k = wordBegin; k < i; ++k) x_[k] -= shift;
        pen -= shift;
        x -= shift;
        lineBegin = wordBegin;
        lastSpace = -1;
        // The overflowing glyph starts the word itself, so x may still hold its kerning against
        // the space; it has to begin at exactly 0.
        if (wordBegin == i) {
          x = 0.0f;
          pen = 0.0f;
        }
      }
      // Tested again because the moved word can still be too wide, and because a line without a
      // space hasn't been broken yet.
      if (i > lineBegin && x + adv > width + kFitSlack) {
        // A word wider than the box: split it here.
        endLine(lineBegin, i);
        lineBegin = i;
        pen = 0.0f;
        x = 0.0f;
        m.brokeWord = true;
      }
    }
    x_[i] = x;
    advance_[i] = adv;
    pen = x + adv;
    prev = cp;
    if (cp == ' ') lastSpace = static_cast<long>(i);
  }
  // Closes the last line even when it is empty, so a text ending in a newline counts one more
  // line.
  endLine(lineBegin, n);

  m.lineCount = static_cast<int>(lines_.size());
  // With ascent 0.9, descent 0.2, line height 1.2 and size 10, three lines take 11 + 24 = 35
  // units.
  m.size.y = (regular->Ascent() + regular->Descent()) * size +
             static_cast<float>(m.lineCount - 1) * regular->LineHeight() * size;
  m.fits = !m.brokeWord && m.size.y <= style.rectSize.y + kFitSlack && (style.wrap || m.size.x <= width + kFitSlack);
  return m;
}

TextMetrics TextLayouter::Measure(const TextFonts& fonts, std::span<const RichGlyph> glyphs, const TextStyle& style) {
  return BreakLines(fonts, glyphs, style);
}

TextMetrics TextLayouter::Layout(const TextFonts& fonts, std::span<const RichGlyph> glyphs, const TextStyle& style,
                                 std::vector<PlacedGlyph>& out) {
  const TextMetrics m = BreakLines(fonts, glyphs, style);
  if (m.lineCount == 0) return m;
  const Font& regular = *fonts.regular;
  const float size = style.fontSize;
  float top = 0.0f;
  switch (style.verticalAlign) {
    case VerticalAlign::Top: break;
    // Negative when the text is taller than the box: height 80 in a box of 50 starts at -15 and
    // spills equally over both edges.
    case VerticalAlign::Middle: top = (style.rectSize.y - m.size.y) * 0.5f; break;
    case VerticalAlign::Bottom: top = style.rectSize.y - m.size.y; break;
  }
  for (size_t l = 0; l < lines_.size(); ++l) {
    const Line& line = lines_[l];
    float left = 0.0f;
    switch (style.align) {
      case HorizontalAlign::Left: break;
      case HorizontalAlign::Center: left = (style.rectSize.x - line.width) * 0.5f; break;
      case HorizontalAlign::Right: left = style.rectSize.x - line.width; break;
    }
    const float baseline = top + regular.Ascent() * size + static_cast<float>(l) * regular.LineHeight() * size;
    for (uint32_t k = line.begin; k < line.end; ++k) {
      const RichGlyph& g = glyphs[k];
      // Blanks keep their share of the line because x_ already includes their advance; they just
      // produce nothing to draw.
      if (g.codepoint == ' ' || g.codepoint == '\t' || g.codepoint < 32) continue;
      PlacedGlyph p;
      p.codepoint = g.codepoint;
      p.position = Vec2(left + x_[k], baseline);
      p.size = size;
      p.color = g.color;
      p.hasColor = g.hasColor;
      p.bold = g.bold || style.bold;
      out.push_back(p);
    }
  }
  return m;
}

float TextLayouter::FitFontSize(const TextFonts& fonts, std::span<const RichGlyph> glyphs, const TextStyle& style,
                                float minSize, float maxSize) {
  minSize = std::max(minSize, 0.0f);
  // Reversed bounds collapse to the minimum size.
  maxSize = std::max(maxSize, minSize);
  TextStyle s = style;
  s.fontSize = maxSize;
  // Tried first so that the exact maximum can be returned; the bisection would only come close to
  // it.
  if (BreakLines(fonts, glyphs, s).fits) return maxSize;
  float lo = minSize;
  float hi = maxSize;
  s.fontSize = lo;
  if (!BreakLines(fonts, glyphs, s).fits) return minSize;
  // Throughout the loop lo is a size that fits and hi one that doesn't, so returning lo is correct
  // whenever it stops. From 18 to 72 it takes 13 halvings to close the gap to 0.01.
  while (hi - lo > 0.01f) {
    const float mid = 0.5f * (lo + hi);
    s.fontSize = mid;
    if (BreakLines(fonts, glyphs, s).fits) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace engine
