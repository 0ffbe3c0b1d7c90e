/*
 * Walks the interface's canvases in order and re-emits their items as RenderList calls, keeping
 * the draw order. Text copies its laid-out glyphs, while images go through LookOfSprite, whose
 * answer becomes either one centred font glyph or a rectangle with corner, outline and fill
 * settings.
 */
#include "engine/platform/render/UiBridge.h"

#include <algorithm>

#include "engine/core/ui/IconGlyphs.h"
#include "engine/core/ui/UiDrawList.h"
#include "engine/platform/render/FontAtlas.h"
#include "engine/platform/render/RenderList.h"

namespace engine {
SpriteLook LookOfSprite(std::string_view name, const IconGlyphs* icons) {
  SpriteLook look;
  if (name.empty()) return look;
  // The order of these tests decides names that match several words: one with both "icon" and
  // "button" is a symbol, not a rounded rectangle.
  if (ContainsWord(name, "icon")) return {SpriteLook::Shape::Symbol, icons ? icons->Find(name) : 0u};
  if (ContainsWord(name, "ring")) return {SpriteLook::Shape::Ring, 0};
  for (std::string_view w : {"circle", "dot", "disc", "knob"})
    if (ContainsWord(name, w)) return {SpriteLook::Shape::Disc, 0};
  for (std::string_view w :
       {"round", "button", "panel", "frame", "bar", "slider", "background", "fill", "handle"})
    if (ContainsWord(name, w)) return {SpriteLook::Shape::Rounded, 0};
  return look;
}

void AppendUi(const UiDrawList& ui, const FontAtlas* font, const IconGlyphs* icons, RenderList& list) {
  for (const UiDrawCanvas& c : ui.canvases) {
    if (c.worldSpace) {
      list.BeginWorldCanvas(c.planeToWorld);
    } else {
      // Kept at one unit or more per side, so a canvas without a size cannot lead to a division by
      // zero.
      list.BeginScreenCanvas(glm::max(c.size, glm::vec2(1.0f)));
    }
    // A range reaching past the item array is cut to the items that exist; the glyph range below
    // is treated the same way.
    const uint32_t end =
        std::min<uint32_t>(c.firstItem + c.itemCount, static_cast<uint32_t>(ui.items.size()));
    for (uint32_t i = c.firstItem; i < end; ++i) {
      const UiDrawItem& d = ui.items[i];
      if (d.color.w <= 0.0f || d.size.x <= 0.0f || d.size.y <= 0.0f) continue;
      if (d.kind == UiDrawKind::Text) {
        UiItem& item = list.UiGlyphs(d.origin, d.size);
        item.axisX = d.axisX;
        item.axisY = d.axisY;
        const uint32_t gEnd =
            std::min<uint32_t>(d.firstGlyph + d.glyphCount, static_cast<uint32_t>(ui.glyphs.size()));
        for (uint32_t g = d.firstGlyph; g < gEnd; ++g) {
          const UiDrawGlyph& src = ui.glyphs[g];
          list.AddUiGlyph({src.codepoint, src.position, src.size, src.color, src.bold});
        }
        continue;
      }
      const SpriteLook look = LookOfSprite(d.sprite, icons);
      const float shorter = std::min(d.size.x, d.size.y);
      if (look.shape == SpriteLook::Shape::Symbol) {
        if (!font || look.codepoint == 0) continue;
        // Fit the symbol's box into the rectangle, centred.
        const Glyph& g = font->Find(look.codepoint, false);
        if (g.size.x <= 0.0f || g.size.y <= 0.0f) continue;
        // The tighter side sets the scale, with a tenth left as margin. A glyph of 0.5 by 0.8 ems
        // in a 100 by 50 rectangle gets min(200, 62.5) * 0.9 = 56.25.
        const float em = 0.9f * std::min(d.size.x / g.size.x, d.size.y / g.size.y);
        UiItem& item = list.UiGlyphs(d.origin, d.size);
        item.axisX = d.axisX;
        item.axisY = d.axisY;
        const glm::vec2 box = g.size * em;
        // Subtracting the glyph's offset centres its visible box rather than its pen origin.
        const glm::vec2 pen = (d.size - box) * 0.5f - g.offset * em;
        list.AddUiGlyph({look.codepoint, pen, em, d.color, false});
        continue;
      }
      UiItem& item = list.UiRect(d.origin, d.origin + d.size, d.color);
      item.axisX = d.axisX;
      item.axisY = d.axisY;
      switch (look.shape) {
        case SpriteLook::Shape::Rounded:
          item.cornerRadius = 0.25f * shorter;
          break;
        case SpriteLook::Shape::Disc:
          // Half the shorter side makes a square a circle; a longer rectangle becomes a capsule.
          item.cornerRadius = 0.5f * shorter;
          break;
        case SpriteLook::Shape::Ring:
          item.cornerRadius = 0.5f * shorter;
          item.outline = 0.12f * shorter;
          break;
        default:
          break;
      }
      switch (d.fillMethod) {
        case FillMethod::None:
          break;
        case FillMethod::Horizontal:
          item.fill = UiFill::Horizontal;
          break;
        case FillMethod::Vertical:
          item.fill = UiFill::Vertical;
          break;
        case FillMethod::Radial:
          item.fill = UiFill::Radial;
          break;
      }
      item.fillAmount = d.fillAmount;
      // Only two origins exist for straight fills, so a value such as 3 becomes 1. Radial fills
      // take their start from radialStartDegrees.
      item.fillOrigin = static_cast<uint8_t>(std::clamp(d.fillOrigin, 0, 1));
      item.fillClockwise = d.fillClockwise;
      item.radialStartDegrees = d.radialStartDegrees;
    }
  }
}

}  // namespace engine
