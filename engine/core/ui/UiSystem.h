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
    LocalRect rect;  // the root's rectangle
    Mat4 planeFromWorld{1.0f};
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
  void WalkNode(Transform& t, const LocalRect& parentRect, Layer& layer, bool isLayerRoot);
  void Emit(const NodeParts& parts, Transform& t, const LocalRect& rect, Layer& layer);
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
};

}  // namespace engine
