/*
 * Turns a tagged UTF-8 string into positioned glyph quads in three passes over shared scratch
 * vectors. The first strips tags and stores each printed character with its colour and weight, the
 * second assigns pen positions and cuts lines, and the third aligns the lines in the block and
 * emits quads. Widths and pens stay in ems until the last pass multiplies by the font size.
 */
#include "engine/platform/render/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/platform/render/FontAtlas.h"

namespace engine {
namespace {

struct Char {
  uint32_t cp;
  glm::vec4 color;
  bool bold;
  float x;  // pen position in ems within its line
};

struct Line {
  size_t begin, end;  // chars [begin, end)
  float width;        // ems
};

// Returns -1 for anything that is not a hex digit; ParseColor relies on that to reject the whole
// colour.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Accepts a value with or without double quotes. Hex digits may be in either case, but names must
// match exactly in lower case. On failure out is left untouched.
bool ParseColor(std::string_view v, glm::vec4& out) {
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    // Alpha starts at 1, so a six-digit colour is opaque: #ff8000 gives 1, 128/255, 0 and 1.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < v.size(); i += 2) {
      const int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
      if (hi < 0 || lo < 0) return false;
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  struct Named {
    std::string_view name;
    glm::vec4 color;
  };
  static constexpr Named kNamed[] = {
      {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
      {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.65f, 0, 1}},    {"cyan", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"lime", {0, 1, 0, 1}},
  };
  for (const auto& n : kNamed)
    if (n.name == v) {
      out = n.color;
      return true;
    }
  return false;
}

// Reads a tag at text[i] == '<'; on success applies it and moves i past '>'.
bool ApplyTag(std::string_view text, size_t& i, std::vector<glm::vec4>& colors, int& boldDepth) {
  const size_t close = text.find('>', i);
  if (close == std::string_view::npos) return false;
  const std::string_view tag = text.substr(i + 1, close - i - 1);
  if (tag == "b") {
    ++boldDepth;
  } else if (tag == "/b") {
    // A stray closing tag must not push the depth below zero, or the next opening tag would have
    // no effect.
    boldDepth = std::max(0, boldDepth - 1);
  } else if (tag == "/color") {
    // The bottom entry is the block's own colour and is never popped, so colors.back() is valid
    // for every character.
    if (colors.size() > 1) colors.pop_back();
  } else if (tag.substr(0, 6) == "color=") {
    glm::vec4 c;
    if (!ParseColor(tag.substr(6), c)) return false;
    colors.push_back(c);
  } else {
    return false;
  }
  i = close + 1;
  return true;
}

}  // namespace

glm::vec2 LayoutText(const FontAtlas& font, std::string_view text, const TextBlock& block,
                     std::vector<GlyphQuad>& out) {
  // Scratch kept between calls: laying out a frame's text allocates nothing once warmed up.
  static thread_local std::vector<Char> chars;
  static thread_local std::vector<Line> lines;
  static thread_local std::vector<glm::vec4> colors;
  chars.clear();
  lines.clear();
  colors.clear();
  colors.push_back(block.color);
  int boldDepth = block.bold ? 1 : 0;

  for (size_t i = 0; i < text.size();) {
    // A rejected tag leaves i on the '<', which is then decoded and printed like any other
    // character.
    if (text[i] == '<' && ApplyTag(text, i, colors, boldDepth)) continue;
    const uint32_t cp = DecodeUtf8(text, i);
    if (cp == '\r') continue;
    chars.push_back({cp, colors.back(), boldDepth > 0, 0.0f});
  }

  const float size = std::max(block.fontSize, 0.0f);
  // The box width in ems: 400 units at font size 40 allow 10. A size of zero gives 0, which also
  // turns wrapping off.
  const float maxWidth = size > 0.0f ? (block.max.x - block.min.x) / size : 0.0f;
  const bool wrap = block.wrap && maxWidth > 0.0f;

  // Break into lines. Pen positions restart at each line; a wrapped line drops the blank it
  // broke at.
  size_t lineBegin = 0;
  float pen = 0.0f;
  size_t lastBlank = SIZE_MAX;
  for (size_t k = 0; k < chars.size(); ++k) {
    Char& c = chars[k];
    if (c.cp == '\n') {
      lines.push_back({lineBegin, k, pen});
      lineBegin = k + 1;
      pen = 0.0f;
      lastBlank = SIZE_MAX;
      continue;
    }
    // Kerning applies between neighbours on one line only; tags are gone by now, so a colour
    // change inside a word does not interrupt it.
    if (k > lineBegin) pen += font.Kerning(chars[k - 1].cp, c.cp, c.bold);
    c.x = pen;
    const float advance = font.Find(c.cp, c.bold).advance;
    // Blanks may hang over the edge without causing a break. Requiring k > lineBegin leaves at
    // least one character on a line, even in a box narrower than a glyph.
    if (wrap && c.cp != ' ' && pen + advance > maxWidth && k > lineBegin) {
      // A word with no usable blank before it is split right before character k.
      size_t breakAt = (lastBlank != SIZE_MAX && lastBlank > lineBegin) ? lastBlank : k;
      lines.push_back({lineBegin, breakAt, breakAt < chars.size() ? chars[breakAt].x : pen});
      lineBegin = breakAt == k ? k : breakAt + 1;
      lastBlank = SIZE_MAX;
      // Re-place the carried-over characters at the start of the new line.
      const float shift = lineBegin < chars.size() ? chars[lineBegin].x : 0.0f;
      // With advances of 1, no kerning and a width of 5, "ab cdef" overflows at 'e'. The line
      // breaks at the blank, c, d and e move from 3, 4, 5 to 0, 1, 2, and the pen resumes from 2.
      for (size_t m = lineBegin; m <= k; ++m) chars[m].x -= shift;
      pen = chars[k].x;
    }
    if (c.cp == ' ') lastBlank = k;
    pen += advance;
  }
  // Added unconditionally, so empty text still measures one line high.
  lines.push_back({lineBegin, chars.size(), pen});

  // Trailing blanks do not count toward a line's width (they would spoil centring).
  float widest = 0.0f;
  for (auto& line : lines) {
    size_t end = line.end;
    while (end > line.begin && chars[end - 1].cp == ' ') --end;
    line.width = end > line.begin
                     ? chars[end - 1].x + font.Find(chars[end - 1].cp, chars[end - 1].bold).advance
                     : 0.0f;
    widest = std::max(widest, line.width);
  }

  const float lineHeight = font.LineHeight() * size;
  const float totalHeight = lineHeight * static_cast<float>(lines.size());
  float top = block.min.y;
  const float boxHeight = block.max.y - block.min.y;
  if (block.valign == TextVAlign::Middle) top += (boxHeight - totalHeight) * 0.5f;
  if (block.valign == TextVAlign::Bottom) top += boxHeight - totalHeight;

  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    const float boxWidth = block.max.x - block.min.x;
    float left = block.min.x;
    if (block.align == TextAlign::Center) left += (boxWidth - line.width * size) * 0.5f;
    if (block.align == TextAlign::Right) left += boxWidth - line.width * size;
    // The space left over in the line height is split evenly above and below the glyphs. For line
    // height 1.2, ascent 0.9, descent 0.2 and size 10, the baseline lies 9.5 below the line's top.
    const float baseline = top + lineHeight * static_cast<float>(l) + font.Ascent() * size +
                           (font.LineHeight() - font.Ascent() - font.Descent()) * size * 0.5f;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Char& c = chars[k];
      const Glyph& g = font.Find(c.cp, c.bold);
      // Glyphs without a box need no quad; their advance is already part of the later pen
      // positions.
      if (g.size.x <= 0.0f) continue;
      GlyphQuad q;
      q.min = {left + (c.x + g.offset.x) * size, baseline + g.offset.y * size};
      q.max = q.min + g.size * size;
      q.uvMin = g.uvMin;
      q.uvMax = g.uvMax;
      q.color = c.color;
      out.push_back(q);
    }
  }
  return {widest * size, totalHeight};
}

}  // namespace engine
