#pragma once
// The renderer's whole input for one frame, GL-free. Whoever describes the world (the render
// system walking the scene, the demo, a benchmark) fills a RenderList; Renderer::Render draws it.
//
// Everything is in the left-handed world (+X right, +Y up, +Z forward); only the renderer's view
// matrix knows about OpenGL's conventions. Colours are straight (not premultiplied) sRGB with
// alpha in [0, 1].
//
// Clear() keeps every buffer's capacity, so a list reused frame after frame stops allocating
// once it has seen its largest frame.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/render/Primitives.h"

namespace engine {

// Meshes built at run time and textures live in the renderer; 0 is "none".
using MeshId = uint32_t;
using TextureId = uint32_t;

struct CameraView {
  glm::vec3 position{0.0f, 10.0f, -10.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation; the camera looks along its +Z
  float fieldOfViewDegrees = 60.0f;            // vertical
  float nearPlane = 0.3f;
  float farPlane = 500.0f;
};

struct LightSetup {
  glm::vec3 direction{0.35f, -1.0f, 0.45f};  // the way the light travels (need not be normalised)
  glm::vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;
  glm::vec3 skyAmbient{0.42f, 0.47f, 0.56f};    // ambient from above ...
  glm::vec3 groundAmbient{0.25f, 0.22f, 0.2f};  // ... and from below, blended by the normal
  bool shadows = true;
  float shadowDistance = 40.0f;  // world units around the camera's focus that get shadows
};

// A point light (the fx Light): lights lit meshes within `range`, fading to nothing at it.
struct PointLightDraw {
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
};
inline constexpr int kMaxPointLights = 8;  // the nearest to the camera's focus win

struct FrameSettings {
  glm::vec4 clearColor{0.52f, 0.66f, 0.78f, 1.0f};
  float exposure = 0.0f;  // post exposure in stops: colours are multiplied by 2^exposure
  glm::vec3 fogColor{0.52f, 0.66f, 0.78f};
  float fogStart = 60.0f;  // distance from the camera; fogEnd <= fogStart turns fog off
  float fogEnd = 160.0f;
};

enum DrawFlags : uint8_t {
  kDrawTransparent = 1 << 0,  // blended, sorted back to front, no depth write
  kDrawNoShadow = 1 << 1,     // casts no shadow (transparent draws never do)
  kDrawUnlit = 1 << 2,        // colour as given: markers, glows
  kDrawDoubleSided = 1 << 3,  // no back-face culling; back faces are lit from their side
  kDrawScrolling = 1 << 4,    // banded surface that moves with textureOffset (a scrolling material)
  // The primitive's x-z square (a Plane, a Box's top and bottom) cut to a disc (diameter 1) or a
  // ring (diameters 1 and 0.8, the Ring primitive's) with smooth edges; transparent draws only (the
  // cut is in the alpha). Flat sprites of every shape then share one primitive, so the far-to-near
  // order of transparent draws no longer breaks into a call per change of shape.
  kDrawShapeDisc = 1 << 5,
  kDrawShapeRing = 1 << 6,
};

struct MeshDraw {
  glm::mat4 world{1.0f};
  glm::vec4 color{1.0f};
  glm::vec2 textureOffset{0.0f};  // kDrawScrolling: the bands' offset (v runs along the primitive's y)
  Primitive primitive = Primitive::Box;
  uint8_t flags = 0;
};

struct RuntimeMeshDraw {
  glm::mat4 world{1.0f};
  glm::vec4 color{1.0f};
  MeshId mesh = 0;
  uint8_t flags = kDrawDoubleSided;
};

enum class BillboardShape : uint8_t {
  SoftDisc,  // round, fading to the rim: smoke, sparks, glows
  Disc,      // round with a crisp edge
  Square,
};

// A camera-facing quad: particles, trail puffs, flashes.
struct BillboardDraw {
  glm::vec3 position{0.0f};
  float size = 1.0f;  // world units, edge length
  glm::vec4 color{1.0f};
  float rotationDegrees = 0.0f;  // about the view axis
  BillboardShape shape = BillboardShape::SoftDisc;
  bool additive = false;
};

// A camera-facing ribbon through world points: polylines, trails, lightning bolts.
struct LineDraw {
  uint32_t firstPoint = 0;  // into RenderList::linePoints
  uint32_t pointCount = 0;
  float width = 0.1f;      // world units, at the first point
  float endWidth = -1.0f;  // at the last point; < 0: the same as width
  glm::vec4 color{1.0f};
  glm::vec4 endColor{1.0f};  // the colour at the last point; blended along the line
  bool loop = false;
  bool additive = false;
};

// Screen and world-space interface. A canvas is a list of items drawn in order (later on top).
// Canvas coordinates: origin top-left, x right, y down, in canvas units.
struct UiCanvas {
  bool worldSpace = false;
  // Screen canvases: the canvas's size in canvas units, stretched over the whole viewport.
  glm::vec2 size{1080.0f, 1920.0f};
  // World canvases: canvas units (x right, y down) to world. Drawn depth-tested with the
  // transparent pass so a health bar hides behind a wall.
  glm::mat4 world{1.0f};
  uint32_t firstItem = 0;  // into RenderList::uiItems
  uint32_t itemCount = 0;
};

enum class UiFill : uint8_t {
  None,
  Horizontal,  // fillAmount of the width from the left (fillOrigin 0) or the right (1)
  Vertical,    // fillAmount of the height from the bottom (fillOrigin 0) or the top (1)
  Radial,      // a pie of fillAmount of a full turn from radialStartDegrees (clockwise from up)
};

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

enum class UiItemKind : uint8_t {
  Quad,    // a rectangle: colour, rounded corners, outline, fill, image
  Text,    // a string laid out by the renderer in the rectangle (colour tags, wrapping)
  Glyphs,  // glyphs already placed by the interface's own layout (RenderList::uiGlyphs)
};

// A glyph placed by the caller: its pen position on the baseline in item units (y down).
struct UiGlyph {
  uint32_t codepoint = 0;
  glm::vec2 position{0.0f};
  float size = 0.0f;  // em height, item units
  glm::vec4 color{1.0f};
  bool bold = false;
};

// An item is a rectangle of (max - min) item units. Unturned, min and max are canvas points;
// a turned or scaled item puts its point (u, v) at min + u * axisX + v * axisY on the canvas.
struct UiItem {
  UiItemKind kind = UiItemKind::Quad;
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 axisX{1.0f, 0.0f};
  glm::vec2 axisY{0.0f, 1.0f};
  glm::vec4 color{1.0f};
  // Quads
  float cornerRadius = 0.0f;  // item units, clamped to half the shorter side
  float outline = 0.0f;       // > 0 draws only a rim this thick
  UiFill fill = UiFill::None;
  float fillAmount = 1.0f;
  uint8_t fillOrigin = 0;
  bool fillClockwise = true;
  float radialStartDegrees = 0.0f;
  TextureId texture = 0;  // 0: plain colour
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{1.0f};
  // Text: laid out inside the rect; supports "\n", <color=#rrggbb[aa]> / <color=name> ... </color>
  // and <b> ... </b>.
  uint32_t textOffset = 0;  // into RenderList::text
  uint32_t textLength = 0;
  float fontSize = 40.0f;  // canvas units, the font's em height
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;
  bool bold = false;
  // Glyphs
  uint32_t firstGlyph = 0;  // into RenderList::uiGlyphs
  uint32_t glyphCount = 0;
};

class RenderList {
 public:
  CameraView camera;
  LightSetup light;
  FrameSettings settings;

  std::vector<MeshDraw> meshes;
  std::vector<RuntimeMeshDraw> runtimeMeshes;
  std::vector<BillboardDraw> billboards;
  std::vector<PointLightDraw> pointLights;
  std::vector<glm::vec3> linePoints;
  std::vector<LineDraw> lines;
  std::vector<UiCanvas> canvases;
  std::vector<UiItem> uiItems;
  std::vector<UiGlyph> uiGlyphs;
  std::string text;

  void Clear();

  void AddMesh(Primitive primitive, const glm::mat4& world, const glm::vec4& color, uint8_t flags = 0,
               glm::vec2 textureOffset = glm::vec2(0.0f)) {
    meshes.push_back({world, color, textureOffset, primitive, flags});
  }
  // Starts a line; append its points with AddLinePoint.
  LineDraw& BeginLine(float width, const glm::vec4& color);
  void AddLinePoint(const glm::vec3& p);

  // Opens a canvas; the Ui* calls below add to the last one opened.
  void BeginScreenCanvas(glm::vec2 size);
  void BeginWorldCanvas(const glm::mat4& world);
  UiItem& UiRect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float cornerRadius = 0.0f);
  UiItem& UiText(glm::vec2 min, glm::vec2 max, std::string_view text, float fontSize, const glm::vec4& color,
                 TextAlign align = TextAlign::Left);
  // An item of placed glyphs; append them to uiGlyphs right after (glyphCount counts them).
  UiItem& UiGlyphs(glm::vec2 origin, glm::vec2 size);
  void AddUiGlyph(const UiGlyph& g);

  std::string_view TextOf(const UiItem& item) const {
    return std::string_view(text).substr(item.textOffset, item.textLength);
  }
};

// The view and projection the renderer uses for this camera at this aspect ratio (width / height).
// ViewMatrix is the one place the left-handed world becomes OpenGL's right-handed eye space.
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect);

}  // namespace engine
