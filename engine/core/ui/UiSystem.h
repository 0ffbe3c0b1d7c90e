#pragma once
// UiSystem: routes the primary pointer to the interface, lays it out and builds the draw list.
//
// Every frame and at any time scale:
//   1. pointer  (AfterInput: right after the frame's input is read, before the start phase and
//               the behaviours' frame step) against last frame's layout, i.e. what was on screen
//               when the player touched it: a press goes to the front-most receiver under the
//               pointer on a screen layer (buttons, joysticks, graphics marked raycastTarget), and
//               only to that one; it keeps the pointer until release. A release inside the button
//               that took the press clicks it (listeners run here). Joysticks follow the drag, and
//               every live joystick is given the frame's keyboard / gamepad movement, unless a
//               FocusGroup is live: then the movement moves its focus and a submit press clicks
//               the focused button. So this frame's behaviours read a drag as early as a key,
//               and movement keys never press a button.
//   2. layout   (Late: after the behaviours' OnLateUpdate and after systems added before it, such
//               as the camera rig) every live canvas tree, parents first: root screen canvases
//               placed on the screen, rectangles, sliders' fill anchors, button tints, text layout
//               when it changed.
//               World canvases are laid out in their own canvas space and keep that layout while
//               only their pose changes (see Canvas.h); such a canvas's items are drawn again from
//               the kept layout, with the widgets' current colours, fills and texts.
//   3. drawing  (Late) the draw list (UiDrawList.h) and the receivers for the next frame's pointer.
// Front-most means last drawn: a later layer (higher sortingOrder; equal orders: the root canvas
// enabled first is behind, a nested layer after its root's), and within a layer later in tree
// order (children over parents, later siblings over earlier ones).
//
// Canvases and joysticks join in OnEnable and leave in OnDisable; a UiSystem added later adopts the
// live ones. Without a UiSystem the widgets hold their state but nothing lays them out or feeds them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/core/ui/Font.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/TextLayout.h"
#include "engine/core/ui/UiDrawList.h"

namespace engine {

class Button;
class Canvas;
class Component;
class Engine;
struct IconGlyphs;
class FocusGroup;
class Joystick;
class Transform;
class UiBehaviour;

class Image;
class Text;

// How often world canvases were laid out, and drawn from a kept layout, since the system began.
struct UiLayoutStats {
  uint64_t worldLayouts = 0;
  uint64_t worldReused = 0;
};

// A world canvas's layout in canvas space: what each drawing node is and where it lies on the
// canvas plane, and the state it was made from (compared before it is used again). The pointers
// are used only after `key` matched the live tree, so they are the same live components.
struct CanvasLayoutCache {
  struct Node {
    Handle source;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    LocalRect rect;
    Vec2 origin{0.0f}, axisX{1.0f, 0.0f}, axisY{0.0f, 1.0f}, boundsMin{0.0f}, boundsMax{0.0f};
  };
  struct Key {
    const Transform* node = nullptr;
    uint64_t stamp = 0;       // the node's own pose writes
    uint64_t components = 0;  // which components, of which type, live or not
    uint32_t textVersion = 0;
    int childCount = 0;
    bool live = false;  // active in the hierarchy and not being destroyed
    Vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
    bool operator==(const Key&) const = default;
  };
  bool valid = false;
  LocalRect rootRect;
  std::vector<Node> nodes;
  std::vector<Key> key;
};

struct UiSystemOptions {
  std::string regularFont = Font::kRegularPath;
  std::string boldFont = Font::kBoldPath;
};

class UiSystem : public System {
 public:
  explicit UiSystem(Engine& engine, UiSystemOptions options = {});
  ~UiSystem() override;

  static UiSystem* Of(const Engine& engine);

  void AfterInput() override;
  void Late(float dt) override;
  void BeforeSceneUnload() override;
  // Steps 2 and 3 alone: layout and drawing, e.g. right after building an interface in a test.
  void LayoutNow();

  const UiDrawList& DrawList() const { return drawList_; }
  const UiLayoutStats& LayoutStats() const { return layoutStats_; }
  // Null faces when the font files could not be read (reported once as an error).
  const TextFonts& Fonts() const { return fonts_; }
  // The glyph table icon sprites draw their symbols from (content's); null: icons draw nothing.
  void SetIconGlyphs(const IconGlyphs* icons) { icons_ = icons; }
  const IconGlyphs* Icons() const { return icons_; }
  // The component that holds the pointer since the press, or null.
  Component* PointerOwner() const;
  // The front-most receiver at a screen point (pixels, top-left origin) in the last layout.
  Component* ReceiverAt(Vec2 screenPoint) const;

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Register(Joystick& joystick);
  void Unregister(Joystick& joystick);
  void Register(FocusGroup& group);
  void Unregister(FocusGroup& group);
  // The live group that has the keys (the one enabled last), or null.
  FocusGroup* ActiveFocusGroup() const;

 private:
  enum class ReceiverKind : uint8_t { Button, Joystick, Blocker };
  struct Receiver {
    Ref<Component> target;
    ReceiverKind kind = ReceiverKind::Blocker;
    Vec2 origin{0.0f}, axisX{1.0f, 0.0f}, axisY{0.0f, 1.0f}, size{0.0f};
    LocalRect rect;  // the target's rectangle in its local units
  };
  struct Layer {
    Transform* root = nullptr;
    LocalRect rect;             // the root's rectangle
    Mat4 planeFromWorld{1.0f};  // screen layers
    // World layers: items are placed from the local poses down from the canvas, so their plane
    // positions do not depend on where the canvas stands; rootToPlane places the layer's root.
    Mat4 rootToPlane{1.0f};
    Mat4 planeToWorld{1.0f};
    int sortingOrder = 0;
    uint64_t serial = 0;  // of the root canvas
    bool worldSpace = false;
    uint32_t firstItem = 0, itemCount = 0;
    uint32_t firstReceiver = 0, receiverCount = 0;
    Handle source;
  };
  struct NodeParts;

  void RoutePointer();
  // Keys and stick on the active focus group; true when a group took them.
  bool RouteFocus();
  void Layout();
  void WalkLayer(Layer& layer);
  void WalkNode(Transform& t, const LocalRect& parentRect, const Mat4& parentToPlane, Layer& layer, bool isLayerRoot);
  void Emit(const NodeParts& parts, Transform& t, const LocalRect& rect, const Mat4& toPlane, Layer& layer);
  void EmitItems(const NodeParts& parts, const CanvasLayoutCache::Node& at, Layer& layer);
  // World canvases: draws the kept layout when it still holds; false when it must be redone.
  bool DrawFromCache(Canvas& canvas, Layer& layer);
  void BuildKey(const Transform& root, std::vector<CanvasLayoutCache::Key>& out) const;
  bool KeyHolds(const Transform& root, const std::vector<CanvasLayoutCache::Key>& key);
  const Receiver* FindReceiver(const Component* target) const;
  static bool HitLocal(const Receiver& r, Vec2 screenPoint, Vec2& uv);

  Engine& engine_;
  std::unique_ptr<Font> regular_;
  std::unique_ptr<Font> bold_;
  TextFonts fonts_;
  TextLayouter layouter_;
  std::vector<Canvas*> canvases_;
  std::vector<Joystick*> joysticks_;
  std::vector<FocusGroup*> focusGroups_;
  const FocusGroup* navigatedGroup_ = nullptr;
  int heldDirection_ = 0;  // the deflection already counted: 0 none, else +-1 (next / previous)
  std::vector<Layer> layers_;
  std::vector<Layer> pendingLayers_;
  std::vector<uint32_t> layerOrder_;
  std::vector<Receiver> receivers_;  // this layout's, grouped by layer in discovery order
  std::vector<Receiver> hitOrder_;   // front-most first, for the next frame's pointer
  UiDrawList drawList_;
  std::vector<Canvas*> rootsScratch_;
  uint64_t nextSerial_ = 0;
  Ref<Component> captured_;
  ReceiverKind capturedKind_ = ReceiverKind::Blocker;
  const IconGlyphs* icons_ = nullptr;
  UiLayoutStats layoutStats_;
  CanvasLayoutCache* recording_ = nullptr;  // the world canvas being laid out, when it can be kept
  std::vector<CanvasLayoutCache::Key> keyScratch_;
  std::vector<std::unique_ptr<CanvasLayoutCache>> spareCaches_;  // of canvases that were hidden
};

}  // namespace engine
