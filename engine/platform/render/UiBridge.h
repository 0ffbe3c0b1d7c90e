#pragma once
// Turns the interface's draw list (laid out by the UI system, GL-free) into RenderList canvases.
//
// Sprites are drawn procedurally, by name (the game ships no image files):
//   - names containing "icon" draw a symbol from the DejaVu face, centred and fitted in the
//     rectangle, in the image's colour; content's glyph table (IconGlyphs.h) picks the symbol;
//   - names containing "circle", "dot", "disc" or "knob" draw a disc; "ring" a ring;
//     "round", "button", "panel", "frame", "bar", "slider", "background", "fill" or "handle" a
//     rounded rectangle;
//   - anything else (and no sprite) the plain rectangle.
// Fills (horizontal, vertical, radial) cut every shape but the symbols.

#include <cstdint>
#include <string_view>

namespace engine {

class FontAtlas;
struct IconGlyphs;
class RenderList;
struct UiDrawList;

// What a sprite name draws as.
struct SpriteLook {
  enum class Shape : uint8_t { Rect, Rounded, Disc, Ring, Symbol } shape = Shape::Rect;
  uint32_t codepoint = 0;  // Symbol; 0 with no glyph table: nothing is drawn
};
SpriteLook LookOfSprite(std::string_view name, const IconGlyphs* icons);

// Appends every canvas of `ui` to `list`. `font` centres symbols (nullptr: symbols are skipped),
// `icons` picks them (nullptr: icons are skipped).
void AppendUi(const UiDrawList& ui, const FontAtlas* font, const IconGlyphs* icons, RenderList& list);

}  // namespace engine
