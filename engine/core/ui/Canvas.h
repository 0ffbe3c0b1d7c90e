#pragma once
// Canvas: the root of an interface tree, or a nested layer of one with its own drawing order.
//
// Screen space (the default): the canvas covers the whole screen. Its size in canvas units keeps
// the reference resolution's scale (1080 x 1920, portrait) by one factor s (screen pixels per
// canvas unit), chosen by screenMatchMode:
//   MatchWidthOrHeight  s = 2^lerp(log2(W / refW), log2(H / refH), matchWidthOrHeight): 0 keeps the
//                       reference width across the screen, 1 the reference height, 0.5 (the
//                       default) splits the difference evenly on a log scale
//   Expand              s = min(W / refW, H / refH): the whole reference area is always visible
//   Shrink              s = max(W / refW, H / refH): the reference area always covers the screen
// The canvas is then (W / s) x (H / s) units, W x H being engine input's ScreenSize(). The UI
// system places a root screen canvas's Transform so that world space is screen pixels: the
// canvas's centre at (W / 2, H / 2, 0), scale s, y up from the bottom edge of the screen.
//
// World space: the canvas's rectangle is its RectTransform's size delta around its pivot, in its
// own Transform (which the game places and turns, e.g. toward the camera); its world scale turns
// canvas units into world units (scale 0.01: 100 canvas units per world unit). The canvas is seen
// from its −Z side, so its forward should point away from the viewer (along the camera's forward).
// World canvases take no pointer input. Their layout is done in canvas space, so moving or turning
// the canvas (a bar kept facing the camera) only moves the picture: the rectangles are laid out
// again when something inside changes (a transform below the canvas, a rectangle's anchors, size
// or pivot, the canvas's own rectangle, a text, what is active or enabled), never for its pose.
//
// A Canvas below another is a nested layer: laid out like any rectangle; with overrideSorting it
// is drawn as its own layer ordered by sortingOrder among all screen layers, else it belongs to
// the enclosing layer. Showing and hiding a canvas is activating its object.

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiBehaviour.h"

namespace engine {

class UiSystem;
struct CanvasLayoutCache;

enum class CanvasRenderMode : uint8_t { ScreenSpace, WorldSpace };
enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public UiBehaviour {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static void DescribeFields(TypeBuilder<Canvas>& r);
  static constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  Vec2 referenceResolution = kReferenceResolution;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  // 0 width .. 1 height
  // Layers with a higher order draw on top and get the pointer first; ties keep tree order.
  int sortingOrder = 0;
  // Nested canvases only: draw as an own layer at sortingOrder.
  bool overrideSorting = false;

  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  void OnEnable() override;
  void OnDisable() override;

  // No Canvas on any ancestor.
  bool IsRootCanvas() const;
  // The root of this canvas's tree (itself when it is one).
  Canvas* RootCanvas();
  const Canvas* RootCanvas() const { return const_cast<Canvas*>(this)->RootCanvas(); }
  bool IsWorldSpace() const { return RootCanvas()->renderMode == CanvasRenderMode::WorldSpace; }

  // Root screen canvases: screen pixels per canvas unit for the given screen size (pixels).
  float ScaleFactorFor(Vec2 screenPixels) const;
  // Root canvases: the canvas rectangle in its own units (screen canvases: centred, from the
  // screen size; world canvases: from the RectTransform).
  LocalRect RootRectFor(Vec2 screenPixels) const;
  // The same for the current screen (engine input's ScreenSize()).
  float ScaleFactor() const;
  LocalRect RootRect() const;
  // World canvases: canvas units per world unit (1 / the world scale along x).
  float PixelsPerUnit() const;
  // World canvases: maps canvas-plane points (canvas units, origin at the rectangle's top-left
  // corner, x right, y down, z 0) to world space.
  Mat4 PlaneToWorld() const;

  // Root screen canvases: moves the Transform to the screen (see above). Called by the UI system
  // every frame and when the canvas is enabled.
  void ApplyScreenPose(Vec2 screenPixels);

 private:
  friend class UiSystem;
  int systemSlot_ = -1;
  uint64_t serial_ = 0;  // first registration: orders layers of equal sortingOrder
  // World canvases while live: the last layout in canvas space (UiSystem.h).
  std::unique_ptr<CanvasLayoutCache> layoutCache_;
};

}  // namespace engine
