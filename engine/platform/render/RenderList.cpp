/*
 * Collects a frame's draws in flat arrays and builds the camera matrices. Lines, canvases, text
 * and glyph items own no data: each stores a start index and a length or count into a shared
 * array. Additions therefore go to the most recently begun line, canvas or glyph item, which must
 * be filled before the next one starts.
 */
#include "engine/platform/render/RenderList.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Emptied together because entries hold indices into the other arrays. Vectors keep their capacity
// for the next fill.
void RenderList::Clear() {
  meshes.clear();
  runtimeMeshes.clear();
  billboards.clear();
  pointLights.clear();
  linePoints.clear();
  lines.clear();
  canvases.clear();
  uiItems.clear();
  uiGlyphs.clear();
  text.clear();
}

// The returned reference lasts only until another line is added, which may move the array.
LineDraw& RenderList::BeginLine(float width, const glm::vec4& color) {
  LineDraw& line = lines.emplace_back();
  line.firstPoint = static_cast<uint32_t>(linePoints.size());
  line.width = width;
  line.color = color;
  // Gives a uniform line unless the caller changes endColor.
  line.endColor = color;
  return line;
}

void RenderList::AddLinePoint(const glm::vec3& p) {
  linePoints.push_back(p);
  if (!lines.empty()) ++lines.back().pointCount;
}

void RenderList::BeginScreenCanvas(glm::vec2 size) {
  UiCanvas& c = canvases.emplace_back();
  c.size = size;
  c.firstItem = static_cast<uint32_t>(uiItems.size());
}

void RenderList::BeginWorldCanvas(const glm::mat4& world) {
  UiCanvas& c = canvases.emplace_back();
  c.worldSpace = true;
  c.world = world;
  c.firstItem = static_cast<uint32_t>(uiItems.size());
}

// The reference is good until the next item is added. Without an open canvas, a 1080 x 1920 screen
// canvas is started first.
UiItem& RenderList::UiRect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float cornerRadius) {
  if (canvases.empty()) BeginScreenCanvas({1080.0f, 1920.0f});
  ++canvases.back().itemCount;
  UiItem& item = uiItems.emplace_back();
  item.min = min;
  item.max = max;
  item.color = color;
  item.cornerRadius = cornerRadius;
  return item;
}

UiItem& RenderList::UiText(glm::vec2 min, glm::vec2 max, std::string_view str, float fontSize,
                           const glm::vec4& color, TextAlign align) {
  UiItem& item = UiRect(min, max, color);
  item.kind = UiItemKind::Text;
  item.textOffset = static_cast<uint32_t>(text.size());
  // Offset and length count bytes, not characters.
  item.textLength = static_cast<uint32_t>(str.size());
  text.append(str);
  item.fontSize = fontSize;
  item.align = align;
  return item;
}

UiItem& RenderList::UiGlyphs(glm::vec2 origin, glm::vec2 size) {
  UiItem& item = UiRect(origin, origin + size, glm::vec4(1.0f));
  item.kind = UiItemKind::Glyphs;
  item.firstGlyph = static_cast<uint32_t>(uiGlyphs.size());
  return item;
}

void RenderList::AddUiGlyph(const UiGlyph& g) {
  uiGlyphs.push_back(g);
  // Any other item added in between ends the run, and later glyphs are stored but not counted.
  if (!uiItems.empty() && uiItems.back().kind == UiItemKind::Glyphs) ++uiItems.back().glyphCount;
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
  // World to camera in the left-handed world (camera looks along +Z), then flip Z: OpenGL's eye
  // space looks along -Z. The flip keeps x right and y up, so the picture is not mirrored; the
  // renderer therefore treats clockwise triangles as front faces, the world's winding rule.
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  // A point 5 units straight ahead has camera z = 5 and comes out at -5.
  return flipZ * glm::inverse(cameraToWorld);
}

// The right-handed form matches the flipped Z of ViewMatrix; depth runs from -1 at the near plane
// to 1 at the far one.
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
  return glm::perspectiveRH_NO(glm::radians(camera.fieldOfViewDegrees), aspect, camera.nearPlane,
                               camera.farPlane);
}

}  // namespace engine
