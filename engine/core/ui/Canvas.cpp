/*
 * Sizes a canvas and maps it to the world. A screen-space canvas gets a scale from the screen and
 * reference sizes, and its root rectangle is the screen divided by that scale; a world-space one
 * takes its rectangle from its RectTransform. ApplyScreenPose writes the result to the transform,
 * on enabling and whenever it is called with a new screen size.
 */
#include "engine/core/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/UiSystem.h"

namespace engine {

Canvas::Canvas() : UiBehaviour(UiRole::Canvas) {}

Canvas::Canvas(const Canvas& other)
    : UiBehaviour(other),
      renderMode(other.renderMode),
      referenceResolution(other.referenceResolution),
      screenMatchMode(other.screenMatchMode),
      matchWidthOrHeight(other.matchWidthOrHeight),
      sortingOrder(other.sortingOrder),
      overrideSorting(other.overrideSorting) {}

Canvas::~Canvas() = default;

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Register(*this);
  if (renderMode == CanvasRenderMode::ScreenSpace && IsRootCanvas()) ApplyScreenPose(engine().input().ScreenSize());
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->Unregister(*this);
}

bool Canvas::IsRootCanvas() const {
  for (const Transform* p = transform().Parent(); p; p = p->Parent()) {
    if (p->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::RootCanvas() {
  // Climbs all the way up instead of stopping at the first canvas found, so nested canvases share
  // the topmost one.
  Canvas* root = this;
  for (const Transform* p = transform().Parent(); p; p = p->Parent()) {
    if (Canvas* c = p->gameObject().GetComponent<Canvas>()) root = c;
  }
  return root;
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
  const Vec2 ref = referenceResolution;
  if (screen.x <= 0.0f || screen.y <= 0.0f || ref.x <= 0.0f || ref.y <= 0.0f) return 1.0f;
  const float sx = screen.x / ref.x;
  const float sy = screen.y / ref.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::fmin(sx, sy);
    case ScreenMatchMode::Shrink: return std::fmax(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  const float m = Clamp01(matchWidthOrHeight);
  // Averaging logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at
  // match 0.5 give 1, where a plain average gives 1.25.
  return std::exp2(LerpUnclamped(std::log2(sx), std::log2(sy), m));
}

LocalRect Canvas::RootRectFor(Vec2 screen) const {
  if (renderMode == CanvasRenderMode::WorldSpace) {
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    const Vec2 size = rt ? rt->SizeDelta() : Vec2(100.0f);
    const Vec2 pivot = rt ? rt->Pivot() : Vec2(0.5f);
    return {-pivot * size, size};
  }
  if (screen.x <= 0.0f || screen.y <= 0.0f) screen = referenceResolution;
  const Vec2 size = screen / ScaleFactorFor(screen);
  return {-0.5f * size, size};
}

float Canvas::ScaleFactor() const {
  if (renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
  return ScaleFactorFor(engine().input().ScreenSize());
}

LocalRect Canvas::RootRect() const { return RootRectFor(engine().input().ScreenSize()); }

float Canvas::PixelsPerUnit() const {
  const float s = std::fabs(transform().LossyScale().x);
  return s > 0.0f ? 1.0f / s : 0.0f;
}

Mat4 Canvas::PlaneToWorld() const {
  const LocalRect r = RootRect();
  Mat4 plane(1.0f);
  plane[1][1] = -1.0f;  // plane y runs down
  // Puts the plane's origin at the top left: for a centred 1920 by 1080 rectangle, (0, 0) maps to
  // (-960, 540) and (1920, 1080) to (960, -540).
  plane[3] = Vec4(r.min.x, r.min.y + r.size.y, 0.0f, 1.0f);
  return transform().LocalToWorld() * plane;
}

void Canvas::ApplyScreenPose(Vec2 screen) {
  if (screen.x <= 0.0f || screen.y <= 0.0f) screen = referenceResolution;
  const float s = ScaleFactorFor(screen);
  Transform& t = transform();
  // The rectangle is centred on the canvas, so half the screen size puts its lower left corner at
  // the world origin, with one unit to a pixel if no parent scales it.
  const Vec3 position(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
  // Compared first so that an unchanged screen causes no transform writes.
  if (t.Position() != position) t.SetPosition(position);
  if (t.Rotation() != kIdentity) t.SetRotation(kIdentity);
  if (t.LocalScale() != Vec3(s)) t.SetLocalScale(Vec3(s));
  if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) rt->SetRootRect(RootRectFor(screen));
}

}  // namespace engine
