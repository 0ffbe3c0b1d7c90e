#pragma once
// RectTransform: the rectangle of an interface object inside its parent's rectangle.
//
// Units are canvas units (reference pixels of a screen canvas), in the object's own Transform
// space: x right, y up, the pivot at the Transform's origin. The parent's rectangle comes from its
// RectTransform, from the canvas at the root of the tree, or passes through a parent without one.
//
//   anchor points  parent.min + parent.size * anchorMin / anchorMax  (equal anchors: a point;
//                  apart: the rectangle stretches with the parent)
//   size           (anchorMax point - anchorMin point) + sizeDelta
//   reference      anchorMin point + (anchorMax point - anchorMin point) * pivot
//   position       the Transform's local x, y = reference + anchoredPosition
//
// The Transform stays the truth for where the object is: tweens and game code may move it, and
// AnchoredPosition() reads the result back. Layout places an object once, when it first becomes
// active (its designer anchoredPosition), and afterwards only moves it by as much as its
// reference point moves (the parent resized, anchors or pivot changed), so an offset set through
// the Transform survives. The local z, rotation and scale are never touched.
//
// By default (anchors (0, 0) and (1, 1), size delta 0) a rectangle fills its parent's.
// Children keep the Transform's sibling order, which is also the drawing order (later on top).

#include "engine/core/Math.h"
#include "engine/core/ui/UiBehaviour.h"

namespace engine {

class Canvas;
class Transform;

// A rectangle in an object's local units: min corner and size (y up).
struct LocalRect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
  bool operator==(const LocalRect&) const = default;
};

class RectTransform : public UiBehaviour {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  static void DescribeFields(TypeBuilder<RectTransform>& r);

  RectTransform() : UiBehaviour(UiRole::RectTransform) {}
  RectTransform(const RectTransform&) = default;

  void OnCreate() override;

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 v) { pivot_ = v; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
  // The pivot's offset from the reference point (see above), read from the Transform once placed.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);

  // The rectangle in local units as of the last layout (or placement); zero before either.
  const LocalRect& Rect() const { return rect_; }
  Vec2 Size() const { return rect_.size; }
  // The rectangle's corners in world space: bottom-left, top-left, top-right, bottom-right. For a
  // screen canvas, world space is screen pixels with y up from the bottom edge.
  void GetWorldCorners(Vec3 out[4]) const;
  bool IsPlaced() const { return placed_; }

  // The rectangle in a parent's rectangle, and the reference point of the anchored position.
  LocalRect RectIn(const LocalRect& parent) const;
  Vec2 ReferenceIn(const LocalRect& parent) const;
  // One layout step, parent first (the UI system runs it every frame): computes Rect() and keeps
  // the anchored position (see above).
  void ApplyLayout(const LocalRect& parent);
  // A root canvas's rectangle, set by the canvas.
  void SetRootRect(const LocalRect& rect) { rect_ = rect; }

  // The rectangle an object's children lay out in: its RectTransform's, a root canvas's, or its
  // parent's passed through; computed now, up the parent chain. False when no canvas is above.
  static bool CurrentRectOf(const Transform& t, LocalRect& out);

 private:
  // The defaults fill the parent exactly.
  Vec2 anchorMin_{0.0f, 0.0f};
  Vec2 anchorMax_{1.0f, 1.0f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{0.0f, 0.0f};

  LocalRect rect_;
  Vec2 lastReference_{0.0f};
  bool placed_ = false;
};

}  // namespace engine
