#pragma once
// What the interface looks like this frame, for the renderer: plain data rebuilt by the UI system
// at the end of its step (Late) and valid until its next step. Nothing here refers to GL.
//
// Canvases (layers) come in drawing order: world-space canvases first (the renderer draws them in
// its 3D pass, depth-tested), then screen layers back to front by sortingOrder, ties in tree
// order. Each layer's items are in drawing order (tree order, depth first: a parent before its
// children, siblings in sibling order), later on top.
//
// The canvas plane: screen layers use screen pixels, origin at the top-left corner, x right,
// y down (the pointer's convention). World canvases use canvas units from the canvas rectangle's
// top-left corner, x right, y down; planeToWorld maps that plane (z 0) into the world.
//
// An item is a rectangle of size.x by size.y in its own local units. Its point (u, v) — u from the
// left edge, v down from the top edge — lands on the plane at origin + u * axisX + v * axisY. An
// unturned item on a screen layer has axisX (s, 0) and axisY (0, s), s the canvas scale; a
// turned or scaled one (a shaking label) has the turned axes. bounds* box the item on the plane.
//
// Images: fill the rectangle with the sprite (by name; empty means a plain colour) times color,
// then keep only the filled part (see Image.h): Horizontal / Vertical fills cut the rectangle
// along u / v, Radial fills keep a pie around the centre from radialStartDegrees (clockwise from
// up on screen) over fillAmount × 360 degrees, clockwise when fillClockwise.
//
// Texts: glyphs[firstGlyph, firstGlyph + glyphCount) are pen positions on the baseline in the
// item's (u, v) units; draw each with the DejaVu face (bold or regular) at `size` em height, its
// quad offset from the pen by the face's own glyph box times size. Colours are final, straight
// alpha (label colour, colour tags, button tint and alpha all applied).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/ui/Image.h"

namespace engine {

enum class UiDrawKind : uint8_t { Image, Text };

struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::Image;
  Vec2 origin{0.0f};
  Vec2 axisX{1.0f, 0.0f};
  Vec2 axisY{0.0f, 1.0f};
  Vec2 size{0.0f};
  Vec2 boundsMin{0.0f};
  Vec2 boundsMax{0.0f};
  Color color{1.0f};
  Handle source;  // the GameObject that drew it
  // Images
  std::string_view sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float radialStartDegrees = 0.0f;
  // Texts
  uint32_t firstGlyph = 0;
  uint32_t glyphCount = 0;
};

struct UiDrawGlyph {
  uint32_t codepoint = 0;
  Vec2 position{0.0f};  // item units, y down from the item's top-left corner
  float size = 0.0f;    // em height, item units
  Color color{1.0f};
  bool bold = false;
};

struct UiDrawCanvas {
  bool worldSpace = false;
  int sortingOrder = 0;
  Vec2 size{0.0f};           // plane size: the screen in pixels, or the world canvas in canvas units
  float scaleFactor = 1.0f;  // screen layers: pixels per canvas unit
  Mat4 planeToWorld{1.0f};   // world canvases
  Handle source;             // the Canvas's GameObject
  uint32_t firstItem = 0;
  uint32_t itemCount = 0;
};

struct UiDrawList {
  Vec2 screenSize{0.0f};
  std::vector<UiDrawCanvas> canvases;
  std::vector<UiDrawItem> items;
  std::vector<UiDrawGlyph> glyphs;

  void Clear() {
    canvases.clear();
    items.clear();
    glyphs.clear();
  }
};

}  // namespace engine
