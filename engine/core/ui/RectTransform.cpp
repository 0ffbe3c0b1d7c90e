/*
 * Turns anchors, pivot and size delta into a rectangle in the object's own space and keeps the
 * Transform's x and y in step with it. RectIn and ReferenceIn only compute from the parent's
 * rectangle; ApplyLayout stores their results and moves the Transform. OnCreate finds the parent's
 * rectangle through CurrentRectOf and runs that same step early. placed_ and lastReference_ decide
 * where the anchored position lives: in anchoredPosition_ before the first placement, in the
 * Transform after it.
 */
#include "engine/core/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Canvas.h"

namespace engine {

void RectTransform::OnCreate() {
  // Placed now, so game code can read and move it before the first layout. A clone placed under
  // another parent keeps its anchored position there.
  if (Canvas* c = gameObject().GetComponent<Canvas>(); c && c->IsRootCanvas()) return;
  const Transform* parent = transform().Parent();
  LocalRect parentRect;
  if (!parent || !CurrentRectOf(*parent, parentRect)) return;  // placed by the first layout under a canvas
  ApplyLayout(parentRect);
}

LocalRect RectTransform::RectIn(const LocalRect& parent) const {
  const Vec2 a = parent.min + parent.size * anchorMin_;
  const Vec2 b = parent.min + parent.size * anchorMax_;
  const Vec2 size = (b - a) + sizeDelta_;
  // The pivot is the origin, so size (200, 100) with pivot (0.5, 0.5) gives min (-100, -50).
  return {-pivot_ * size, size};
}

Vec2 RectTransform::ReferenceIn(const LocalRect& parent) const {
  const Vec2 a = parent.min + parent.size * anchorMin_;
  const Vec2 b = parent.min + parent.size * anchorMax_;
  return a + (b - a) * pivot_;
}

void RectTransform::ApplyLayout(const LocalRect& parent) {
  rect_ = RectIn(parent);
  const Vec2 reference = ReferenceIn(parent);
  Transform& t = transform();
  const Vec3 local = t.LocalPosition();
  Vec2 xy(local.x, local.y);
  if (!placed_) {
    xy = reference + anchoredPosition_;
    placed_ = true;
  } else if (reference != lastReference_) {
    // Adding the difference keeps an offset made through the Transform: x 130 with the reference
    // going from 100 to 150 becomes 180, still 30 away.
    xy += reference - lastReference_;
  }
  lastReference_ = reference;
  if (xy.x != local.x || xy.y != local.y) t.SetLocalPosition({xy.x, xy.y, local.z});
}

Vec2 RectTransform::AnchoredPosition() const {
  if (!placed_) return anchoredPosition_;
  const Vec3 local = transform().LocalPosition();
  return Vec2(local.x, local.y) - lastReference_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  anchoredPosition_ = v;
  if (!placed_) return;
  Transform& t = transform();
  const Vec3 local = t.LocalPosition();
  const Vec2 xy = lastReference_ + v;
  if (xy.x != local.x || xy.y != local.y) t.SetLocalPosition({xy.x, xy.y, local.z});
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  const Transform& t = transform();
  const Vec2 lo = rect_.min;
  const Vec2 hi = rect_.Max();
  out[0] = t.TransformPoint({lo.x, lo.y, 0.0f});
  out[1] = t.TransformPoint({lo.x, hi.y, 0.0f});
  out[2] = t.TransformPoint({hi.x, hi.y, 0.0f});
  out[3] = t.TransformPoint({hi.x, lo.y, 0.0f});
}

bool RectTransform::CurrentRectOf(const Transform& t, LocalRect& out) {
  const GameObject& go = t.gameObject();
  if (const Canvas* c = go.GetComponent<Canvas>(); c && c->IsRootCanvas()) {
    out = c->RootRect();
    return true;
  }
  const Transform* parent = t.Parent();
  if (!parent) return false;
  LocalRect parentRect;
  if (!CurrentRectOf(*parent, parentRect)) return false;
  if (const RectTransform* rt = go.GetComponent<RectTransform>()) {
    // Computed from the current anchors rather than read from rect_, so the answer doesn't depend
    // on this object having been laid out.
    out = rt->RectIn(parentRect);
  } else {
    // Restates the parent's rectangle from this object's origin: min (-400, -300) seen from (50,
    // 0) is (-450, -300).
    const Vec3 p = t.LocalPosition();
    out = {parentRect.min - Vec2(p.x, p.y), parentRect.size};
  }
  return true;
}

}  // namespace engine
