#pragma once
// Lays out interface text (rich-text colour tags, bold, line breaks, word wrap, alignment) into
// glyph quads. GL-free; the renderer draws the quads with the font atlas.
//
// Tags: <color=#rrggbb>, <color=#rrggbbaa>, <color=name> (red, green, blue, yellow, white, black,
// orange, cyan, magenta, grey/gray) closed by </color> (nested colours restore the outer one),
// and <b> ... </b>. Anything else in angle brackets is printed as written.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/platform/render/RenderList.h"

namespace engine {

class FontAtlas;

struct GlyphQuad {
  glm::vec2 min{0.0f}, max{0.0f};  // canvas units, y down
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};
  glm::vec4 color{1.0f};
};

struct TextBlock {
  glm::vec2 min{0.0f}, max{0.0f};  // the rect to lay out in
  float fontSize = 40.0f;
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;
  bool bold = false;
};

// Appends the quads of `text` to `out` (blanks produce none). Returns the size the text takes
// (widest line, number of lines times the line height).
glm::vec2 LayoutText(const FontAtlas& font, std::string_view text, const TextBlock& block,
                     std::vector<GlyphQuad>& out);

}  // namespace engine
