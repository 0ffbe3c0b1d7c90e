/*
 * Runs the interface in two steps per frame. AfterInput sends pointer, keyboard and gamepad input
 * to buttons, joysticks and focus groups, testing the pointer against the hit list left by the
 * last layout. Late then walks the registered canvases, places their rectangles and rebuilds both
 * the draw list and that hit list. World canvases whose layout key has not changed are redrawn
 * from a cache instead of being walked. Components register and unregister themselves, and each
 * remembers its slot in the list that holds it.
 */
#include "engine/core/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"

namespace engine {

// What one object contributes to the interface: the first component found for each role, null when
// there is none. Apart from the rectangle, disabled components are left out. DrawFromCache fills
// in just the image, text and button.
struct UiSystem::NodeParts {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  Slider* slider = nullptr;
  Button* button = nullptr;
  Joystick* joystick = nullptr;
};

namespace {

// Falls back to the reference resolution while either side of the screen is zero or less, so
// layout has a usable size to work with.
Vec2 ScreenOf(Engine& engine) {
  const Vec2 s = engine.input().ScreenSize();
  return (s.x > 0.0f && s.y > 0.0f) ? s : Canvas::kReferenceResolution;
}

// Screen pixels (top-left origin, y down) from screen-canvas world space (y up from the bottom).
Mat4 PixelsFromWorld(Vec2 screen) {
  Mat4 m(1.0f);
  // Flips y and shifts it by the height: on a screen 1080 high, world y 1080 becomes 0 and world y
  // 0 becomes 1080.
  m[1][1] = -1.0f;
  m[3][1] = screen.y;
  return m;
}

// Canvas units (top-left origin, y down) from the canvas's own space: the inverse of the plane
// matrix in Canvas::PlaneToWorld, without the canvas's pose.
Mat4 PlaneFromCanvas(const LocalRect& r) {
  Mat4 m(1.0f);
  m[1][1] = -1.0f;
  // Moves the top-left corner to (0, 0). For min (-50, -10) and size (100, 20) the shift is (50,
  // 10): the corner (-50, 10) lands on (0, 0) and (50, -10) on (100, 20).
  m[3] = Vec4(-r.min.x, r.min.y + r.size.y, 0.0f, 1.0f);
  return m;
}

// Folds one value into a running hash. The result depends on order, so the same components in
// another order give another key.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

}  // namespace

// A face that fails to load is logged and does not stop the system from starting.
UiSystem::UiSystem(Engine& engine, UiSystemOptions options) : engine_(engine) {
  std::string error;
  regular_ = Font::Load(options.regularFont, &error);
  if (!regular_) engine_.log().Error("Interface text: " + error + "; labels will be empty");
  if (!options.boldFont.empty()) {
    error.clear();
    bold_ = Font::Load(options.boldFont, &error);
    // When the regular face is missing too, its own message has been logged and there is nothing
    // to fall back to, so this one is skipped.
    if (!bold_ && regular_) engine_.log().Error("Interface text: " + error + "; bold text uses the regular face");
  }
  // Plain pointers into regular_ and bold_, which must stay loaded as long as fonts_ is used. Both
  // are null when neither face loads.
  fonts_.regular = regular_.get();
  fonts_.bold = bold_ ? bold_.get() : regular_.get();
  // Canvases and joysticks that were live before this system existed are picked up here. Register
  // ignores those that already hold a slot.
  std::vector<Canvas*> live;
  engine.scene().FindObjectsOfType<Canvas>(live);
  for (Canvas* c : live) {
    if (c->IsActiveAndEnabled()) Register(*c);
  }
  std::vector<Joystick*> sticks;
  engine.scene().FindObjectsOfType<Joystick>(sticks);
  for (Joystick* j : sticks) {
    if (j->IsActiveAndEnabled()) Register(*j);
  }
}

// Systems outlive the scene, whose teardown unregisters every canvas.
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Of(const Engine& engine) { return engine.GetSystem<UiSystem>(); }

// A slot of 0 or more means the canvas is already listed, so a repeated call does nothing.
void UiSystem::Register(Canvas& canvas) {
  if (canvas.systemSlot_ >= 0) return;
  // Given once and kept through Unregister, so a canvas that is hidden and shown again keeps its
  // place among canvases of equal sortingOrder.
  if (canvas.serial_ == 0) canvas.serial_ = ++nextSerial_;
  canvas.systemSlot_ = static_cast<int>(canvases_.size());
  canvases_.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
  // What changes while a canvas is away is not followed; it is laid out afresh when it returns.
  // Its cache goes to the next world canvas shown (pooled bars come and go all the time).
  if (canvas.layoutCache_) {
    // The cached nodes hold plain pointers to this canvas's components, so they must not be drawn
    // from once it is gone.
    canvas.layoutCache_->valid = false;
    spareCaches_.push_back(std::move(canvas.layoutCache_));
  }
  const int slot = canvas.systemSlot_;
  // A canvas that is not listed, or whose slot holds another one, is left alone; this makes a
  // second call harmless.
  if (slot < 0 || slot >= static_cast<int>(canvases_.size()) || canvases_[slot] != &canvas) return;
  canvases_.erase(canvases_.begin() + slot);
  // Erasing moves later entries down by one and their slots must follow: with four canvases,
  // removing slot 1 turns slots 2 and 3 into 1 and 2.
  for (size_t i = static_cast<size_t>(slot); i < canvases_.size(); ++i) canvases_[i]->systemSlot_ = static_cast<int>(i);
  canvas.systemSlot_ = -1;
}

void UiSystem::Register(Joystick& joystick) {
  if (joystick.systemSlot_ >= 0) return;
  joystick.systemSlot_ = static_cast<int>(joysticks_.size());
  joysticks_.push_back(&joystick);
}

// Same slot bookkeeping as for canvases: the list keeps its order and the entries behind the
// removed one are renumbered.
void UiSystem::Unregister(Joystick& joystick) {
  const int slot = joystick.systemSlot_;
  if (slot < 0 || slot >= static_cast<int>(joysticks_.size()) || joysticks_[slot] != &joystick) return;
  joysticks_.erase(joysticks_.begin() + slot);
  for (size_t i = static_cast<size_t>(slot); i < joysticks_.size(); ++i)
    joysticks_[i]->systemSlot_ = static_cast<int>(i);
  joystick.systemSlot_ = -1;
}

// Appending matters here: ActiveFocusGroup reads the list from the back, so the position records
// which group appeared last.
void UiSystem::Register(FocusGroup& group) {
  if (group.systemSlot_ >= 0) return;
  group.systemSlot_ = static_cast<int>(focusGroups_.size());
  focusGroups_.push_back(&group);
}

void UiSystem::Unregister(FocusGroup& group) {
  const int slot = group.systemSlot_;
  if (slot < 0 || slot >= static_cast<int>(focusGroups_.size()) || focusGroups_[slot] != &group) return;
  focusGroups_.erase(focusGroups_.begin() + slot);
  for (size_t i = static_cast<size_t>(slot); i < focusGroups_.size(); ++i)
    focusGroups_[i]->systemSlot_ = static_cast<int>(i);
  group.systemSlot_ = -1;
  // A group that registers again later then counts as new, and no pointer to a departed group is
  // left behind.
  if (navigatedGroup_ == &group) navigatedGroup_ = nullptr;
}

// The live group registered last wins, so a window opened over another takes the focus and the
// earlier one gets it back when the newer goes. Null when none is live.
FocusGroup* UiSystem::ActiveFocusGroup() const {
  for (auto it = focusGroups_.rbegin(); it != focusGroups_.rend(); ++it) {
    if ((*it)->IsActiveAndEnabled()) return *it;
  }
  return nullptr;
}

// Returns true whenever a group is live, even if nothing was pressed, which tells AfterInput to
// keep movement from the joysticks.
bool UiSystem::RouteFocus() {
  FocusGroup* group = ActiveFocusGroup();
  const Vec2 move = engine_.input().MoveAxis();
  // The dominant axis, past half deflection: down or right is the next button.
  int direction = 0;
  if (std::fabs(move.x) >= 0.5f || std::fabs(move.y) >= 0.5f) {
    // Equal axes count as vertical: (0.6, -0.6) gives 1 through y, while (0.7, 0.2) gives 1
    // through x and (-0.7, 0.2) gives -1.
    direction = std::fabs(move.y) >= std::fabs(move.x) ? (move.y < 0.0f ? 1 : -1) : (move.x > 0.0f ? 1 : -1);
  }
  if (!group) {
    navigatedGroup_ = nullptr;
    return false;
  }
  if (group != navigatedGroup_) {
    // A key already held when the group appeared does not count until it is let go.
    navigatedGroup_ = group;
    heldDirection_ = direction;
  }
  group->Refresh();
  // Acts on changes alone, so holding a direction moves the focus one step. Letting go, or turning
  // to the other direction, arms it again.
  if (direction != heldDirection_) {
    heldDirection_ = direction;
    if (direction != 0) group->MoveFocus(direction);
  }
  // Comes after the move, so a direction and a submit in the same frame click the newly focused
  // button. The group is not touched after Click, as listeners may close it.
  if (engine_.input().SubmitDown()) {
    if (Button* focused = group->Focused()) focused->Click();
  }
  return true;
}

// Forgets the current press without a click and empties the hit list, so the pointer finds nothing
// until the next layout fills it again.
void UiSystem::BeforeSceneUnload() {
  captured_.Reset();
  hitOrder_.clear();
}

Component* UiSystem::PointerOwner() const { return captured_.Get(); }

void UiSystem::AfterInput() {
  // Runs ahead of the focus and joystick input, so a focus group opened by this click is already
  // seen by RouteFocus below.
  RoutePointer();
  // Keyboard and gamepad movement steer the joysticks here and only here; they are no pointer.
  // A live focus group takes them instead.
  const Vec2 move = RouteFocus() ? Vec2(0.0f) : engine_.input().MoveAxis();
  // Sent each frame, zero included, so a joystick returns to rest when the keys are let go or a
  // focus group takes over.
  for (Joystick* joystick : joysticks_) {
    if (joystick->IsActiveAndEnabled()) joystick->SetMoveInput(move);
  }
}

void UiSystem::Late(float /*dt*/) {
  // A window opened during this frame shows its focus in its first picture.
  if (FocusGroup* group = ActiveFocusGroup()) group->Refresh();
  Layout();
}

// Does the same full rebuild outside the usual step, replacing the draw list and the hit list, so
// views into the old lists must not be kept across it.
void UiSystem::LayoutNow() { Layout(); }

// Solves p = origin + u * axisX + v * axisY for (u, v). With origin (100, 50), axes (2, 0) and (0,
// 2), the point (140, 70) gives (20, 10). Edges count as inside. For a point outside, uv is still
// filled in, which dragging relies on.
bool UiSystem::HitLocal(const Receiver& r, Vec2 p, Vec2& uv) {
  const float det = r.axisX.x * r.axisY.y - r.axisX.y * r.axisY.x;
  // The axes are parallel or collapsed, for example by a scale of zero, so the rectangle has no
  // area to hit.
  if (std::fabs(det) < 1e-12f) return false;
  const Vec2 d = p - r.origin;
  uv.x = (d.x * r.axisY.y - d.y * r.axisY.x) / det;
  uv.y = (r.axisX.x * d.y - r.axisX.y * d.x) / det;
  return uv.x >= 0.0f && uv.y >= 0.0f && uv.x <= r.size.x && uv.y <= r.size.y;
}

// Looks up by component because receivers are rebuilt on each layout and pointers to them do not
// last. Null when the target was not part of the last layout.
const UiSystem::Receiver* UiSystem::FindReceiver(const Component* target) const {
  for (const Receiver& r : hitOrder_) {
    if (r.target == target) return &r;
  }
  return nullptr;
}

// hitOrder_ runs front to back, so the first hit is the topmost. It may be a plain image or text
// that merely blocks what lies behind.
Component* UiSystem::ReceiverAt(Vec2 screenPoint) const {
  for (const Receiver& r : hitOrder_) {
    Component* c = r.target.Get();
    Vec2 uv;
    if (c && c->IsActiveAndEnabled() && HitLocal(r, screenPoint, uv)) return c;
  }
  return nullptr;
}

// A press captures the topmost receiver, which keeps the pointer until release even if the pointer
// leaves it. A button clicks when the release is still over it.
void UiSystem::RoutePointer() {
  const Input& in = engine_.input();
  const Vec2 p = in.PointerPosition();
  // Turns (u, v), measured down from the top-left, into the rectangle's own units with y up: with
  // min (-50, -50) and size (100, 100), (25, 10) becomes (-25, 40).
  const auto localPoint = [](const Receiver& r, Vec2 uv) {
    return Vec2(r.rect.min.x + uv.x, r.rect.min.y + r.rect.size.y - uv.y);
  };

  if (in.PointerDown()) {
    // A press that began while another was held (a lost release) ends the old one without a click.
    if (Component* old = captured_.Get()) {
      if (capturedKind_ == ReceiverKind::Button) static_cast<Button*>(old)->pressed_ = false;
      if (capturedKind_ == ReceiverKind::Joystick) static_cast<Joystick*>(old)->PointerUp();
    }
    captured_.Reset();
    for (const Receiver& r : hitOrder_) {
      Component* c = r.target.Get();
      Vec2 uv;
      if (!c || !c->IsActiveAndEnabled() || !HitLocal(r, p, uv)) continue;
      // Images and texts are captured too. They do nothing with the press, but holding it keeps it
      // from whatever lies behind.
      captured_ = c;
      capturedKind_ = r.kind;
      if (r.kind == ReceiverKind::Button) static_cast<Button*>(c)->pressed_ = true;
      if (r.kind == ReceiverKind::Joystick) static_cast<Joystick*>(c)->PointerDown(localPoint(r, uv));
      break;
    }
  }

  Component* owner = captured_.Get();
  if (!owner) return;
  if (!owner->IsActiveAndEnabled()) {
    // Hidden mid-press: its OnDisable has reset it; the press is over for it.
    captured_.Reset();
    return;
  }
  // A pointer that is no longer held counts as released even without an up event. A press and
  // release within one frame also gets through: it is captured above and clicked below.
  const bool released = in.PointerUp() || !in.PointerHeld();
  if (capturedKind_ == ReceiverKind::Joystick) {
    auto* joystick = static_cast<Joystick*>(owner);
    if (released) {
      joystick->PointerUp();
    } else if (const Receiver* r = FindReceiver(owner)) {
      Vec2 uv;
      // The result is ignored on purpose: a drag goes on outside the touch area, with coordinates
      // beyond the rectangle.
      HitLocal(*r, p, uv);
      joystick->PointerDrag(localPoint(*r, uv));
    }
  } else if (capturedKind_ == ReceiverKind::Button && released) {
    auto* button = static_cast<Button*>(owner);
    button->pressed_ = false;
    Vec2 uv;
    const Receiver* r = FindReceiver(owner);
    if (r && HitLocal(*r, p, uv)) {
      // Let go before the click, since listeners may hide or destroy the button or unload the
      // scene; nothing below may touch it afterwards.
      captured_.Reset();
      button->Click();
      return;
    }
  }
  if (released) captured_.Reset();
}

// Gathers layers from the root canvases, sorts them, then writes the canvas records and the hit
// list in that order.
void UiSystem::Layout() {
  const Vec2 screen = ScreenOf(engine_);
  drawList_.Clear();
  drawList_.screenSize = screen;
  layers_.clear();
  receivers_.clear();

  // Layout runs no game code, but hiding a floating joystick's background may disable canvases.
  std::vector<Canvas*>& roots = rootsScratch_;
  roots.assign(canvases_.begin(), canvases_.end());
  for (Canvas* canvas : roots) {
    // The list is a copy, so a canvas unregistered earlier in this pass can still be in it and is
    // skipped by its slot. Nested canvases are reached through their root.
    if (canvas->systemSlot_ < 0 || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    Layer layer;
    layer.root = &canvas->transform();
    layer.source = canvas->gameObject().GetHandle();
    layer.sortingOrder = canvas->sortingOrder;
    layer.serial = canvas->serial_;
    layer.worldSpace = canvas->renderMode == CanvasRenderMode::WorldSpace;
    if (layer.worldSpace) {
      layer.rect = canvas->RootRectFor(screen);
      if (RectTransform* rt = canvas->gameObject().GetComponent<RectTransform>()) rt->SetRootRect(layer.rect);
      // Layout stays in canvas space and the canvas's pose goes into planeToWorld alone, so a bar
      // that merely moves through the world can reuse its cache.
      layer.rootToPlane = PlaneFromCanvas(layer.rect);
      layer.planeToWorld = canvas->PlaneToWorld();
      if (DrawFromCache(*canvas, layer)) {
        layers_.push_back(layer);
        continue;
      }
      // Takes a spare cache before allocating, which also reuses the storage its lists have
      // already grown.
      if (!canvas->layoutCache_) {
        if (spareCaches_.empty()) {
          canvas->layoutCache_ = std::make_unique<CanvasLayoutCache>();
        } else {
          canvas->layoutCache_ = std::move(spareCaches_.back());
          spareCaches_.pop_back();
        }
      }
      // Non-null just while a world canvas is walked; WalkNode and Emit use it both to record
      // nodes and to mark the cache as not reusable.
      recording_ = canvas->layoutCache_.get();
      recording_->valid = true;  // until something that cannot be kept turns up
      recording_->rootRect = layer.rect;
      recording_->nodes.clear();
      ++layoutStats_.worldLayouts;
    } else {
      // Must come before the walk: Emit places screen items through LocalToWorld, which includes
      // the canvas's pose.
      canvas->ApplyScreenPose(screen);
      layer.rect = canvas->RootRectFor(screen);
      layer.planeFromWorld = PixelsFromWorld(screen);
    }
    pendingLayers_.clear();
    pendingLayers_.push_back(layer);
    // Nested layers found while walking are walked after their enclosing one, so each layer's
    // items stay contiguous.
    for (size_t i = 0; i < pendingLayers_.size(); ++i) {
      // Copied, because WalkLayer may append to pendingLayers_ and move its storage, leaving a
      // reference dangling.
      Layer current = pendingLayers_[i];
      WalkLayer(current);
      layers_.push_back(current);
    }
    if (recording_) {
      // Taken after the walk, which may itself have moved rectangles into place.
      if (recording_->valid) BuildKey(canvas->transform(), recording_->key);
      recording_ = nullptr;
    }
  }

  layerOrder_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) layerOrder_[i] = static_cast<uint32_t>(i);
  const auto before = [&](uint32_t a, uint32_t b) {
    const Layer& la = layers_[a];
    const Layer& lb = layers_[b];
    // World layers come first whatever their order. A world layer at 5 precedes a screen layer at
    // 0; screen layers at 0 with serials 3 and 7 keep that order, and one at 10 follows them.
    if (la.worldSpace != lb.worldSpace) return la.worldSpace;
    if (la.sortingOrder != lb.sortingOrder) return la.sortingOrder < lb.sortingOrder;
    return la.serial < lb.serial;
  };
  // Insertion sort: stable, few layers, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < layerOrder_.size(); ++i) {
    const uint32_t v = layerOrder_[i];
    size_t k = i;
    for (; k > 0 && before(v, layerOrder_[k - 1]); --k) layerOrder_[k] = layerOrder_[k - 1];
    layerOrder_[k] = v;
  }

  for (uint32_t index : layerOrder_) {
    const Layer& layer = layers_[index];
    UiDrawCanvas c;
    c.worldSpace = layer.worldSpace;
    c.sortingOrder = layer.sortingOrder;
    c.source = layer.source;
    if (layer.worldSpace) {
      c.size = layer.rect.size;
      c.planeToWorld = layer.planeToWorld;
    } else {
      c.size = screen;
      // A nested layer takes the scale of its root canvas.
      const Canvas* canvas = layer.root->gameObject().GetComponent<Canvas>();
      c.scaleFactor = canvas ? canvas->RootCanvas()->ScaleFactorFor(screen) : 1.0f;
    }
    c.firstItem = layer.firstItem;
    c.itemCount = layer.itemCount;
    drawList_.canvases.push_back(c);
  }

  // Reverses both the layers and the receivers within each, giving front to back: if layer A holds
  // a1 and a2 and layer B, drawn later, holds b1, the list is b1, a2, a1.
  hitOrder_.clear();
  for (auto it = layerOrder_.rbegin(); it != layerOrder_.rend(); ++it) {
    const Layer& layer = layers_[*it];
    if (layer.worldSpace) continue;
    for (uint32_t k = layer.receiverCount; k > 0; --k) hitOrder_.push_back(receivers_[layer.firstReceiver + k - 1]);
  }
}

// The ranges are the list sizes before and after the walk, which works because nested layers are
// put off and cannot append in between.
void UiSystem::WalkLayer(Layer& layer) {
  layer.firstItem = static_cast<uint32_t>(drawList_.items.size());
  layer.firstReceiver = static_cast<uint32_t>(receivers_.size());
  WalkNode(*layer.root, layer.rect, layer.rootToPlane, layer, true);
  layer.itemCount = static_cast<uint32_t>(drawList_.items.size()) - layer.firstItem;
  layer.receiverCount = static_cast<uint32_t>(receivers_.size()) - layer.firstReceiver;
}

// Collects the node's parts, places it, emits it and then visits its children, so parents are
// drawn beneath their children.
void UiSystem::WalkNode(Transform& t, const LocalRect& parentRect, const Mat4& parentToPlane, Layer& layer,
                        bool isLayerRoot) {
  GameObject& go = t.gameObject();
  NodeParts parts;
  for (const auto& owned : go.Components()) {
    auto* ui = dynamic_cast<UiBehaviour*>(owned.get());
    if (!ui) continue;
    // Taken before the enabled check, so a disabled rectangle still places its node.
    if (ui->Role() == UiRole::RectTransform) {
      if (!parts.rect) parts.rect = static_cast<RectTransform*>(ui);
      continue;
    }
    if (!ui->IsActiveAndEnabled()) continue;
    switch (ui->Role()) {
      case UiRole::RectTransform: break;
      case UiRole::Canvas:
        if (!parts.canvas) parts.canvas = static_cast<Canvas*>(ui);
        break;
      case UiRole::Image:
        if (!parts.image) parts.image = static_cast<Image*>(ui);
        break;
      case UiRole::Text:
        if (!parts.text) parts.text = static_cast<Text*>(ui);
        break;
      case UiRole::Slider:
        if (!parts.slider) parts.slider = static_cast<Slider*>(ui);
        break;
      case UiRole::Button:
        if (!parts.button) parts.button = static_cast<Button*>(ui);
        break;
      case UiRole::Joystick:
        if (!parts.joystick) parts.joystick = static_cast<Joystick*>(ui);
        break;
    }
  }

  LocalRect rect;
  if (isLayerRoot) {
    rect = parentRect;
  } else if (parts.rect) {
    parts.rect->ApplyLayout(parentRect);
    rect = parts.rect->Rect();
  } else {
    // Without a rectangle of its own, the node passes on its parent's area seen from its own
    // origin: a parent min of (-100, -50) and a position of (30, 10) give (-130, -60), same size.
    const Vec3 p = t.LocalPosition();
    rect = {parentRect.min - Vec2(p.x, p.y), parentRect.size};
  }

  // World layers: down the local poses from the canvas (after the rectangle has placed this node).
  Mat4 toPlane(1.0f);
  if (layer.worldSpace) {
    toPlane = isLayerRoot ? parentToPlane : parentToPlane * TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  }

  if (!isLayerRoot && parts.canvas && parts.canvas->overrideSorting) {
    if (recording_) recording_->valid = false;  // a nested layer is laid out every frame
    Layer nested;
    nested.root = &t;
    nested.rect = rect;
    nested.source = go.GetHandle();
    nested.sortingOrder = parts.canvas->sortingOrder;
    // Sharing the root's serial leaves ties to the stable sort, so nested layers of equal order
    // stay in the order they were found, after the root.
    nested.serial = layer.serial;
    nested.worldSpace = layer.worldSpace;
    nested.planeFromWorld = layer.planeFromWorld;
    // Already includes this node's pose; the nested walk starts with isLayerRoot set and does not
    // apply it a second time.
    nested.rootToPlane = toPlane;
    nested.planeToWorld = layer.planeToWorld;
    // The node and all below it are left to that later walk, so nothing is emitted for them here.
    pendingLayers_.push_back(nested);
    return;
  }

  // A slider moves its fill's anchors and a joystick may hide parts of itself: such canvases
  // are laid out every frame.
  if (recording_ && (parts.slider || parts.joystick)) recording_->valid = false;
  // These updates come before Emit reads colours and glyphs, and before the children are walked,
  // so a fill rectangle below this node is placed by its new anchors in the same pass.
  if (parts.slider) parts.slider->ApplyVisuals();
  if (parts.button) parts.button->ApplyTint();
  if (parts.joystick) parts.joystick->Tidy();
  if (parts.text) parts.text->UpdateLayout(fonts_, rect.size, layouter_);
  Emit(parts, t, rect, toPlane, layer);

  for (int i = 0; i < t.ChildCount(); ++i) {
    Transform* child = t.GetChild(i);
    const GameObject& c = child->gameObject();
    // An inactive or destroyed child drops out with its whole subtree.
    if (!c.ActiveInHierarchy() || c.IsDestroyed()) continue;
    WalkNode(*child, rect, toPlane, layer, false);
  }
}

void UiSystem::Emit(const NodeParts& parts, Transform& t, const LocalRect& rect, const Mat4& canvasToPlane,
                    Layer& layer) {
  // Nothing to draw or hit here, though WalkNode still goes on to the children.
  if (!parts.image && !parts.text && !parts.button && !parts.joystick) return;
  // World layers use the pose chain built during the walk; screen layers go through the node's
  // world matrix and then into pixels.
  const Mat4 toPlane = layer.worldSpace ? canvasToPlane : layer.planeFromWorld * t.LocalToWorld();
  const Vec4 topLeft = toPlane * Vec4(rect.min.x, rect.min.y + rect.size.y, 0.0f, 1.0f);
  const Vec2 origin(topLeft.x, topLeft.y);
  const Vec2 axisX(toPlane[0].x, toPlane[0].y);
  // Negated because v runs down while the node's y runs up: at a scale of 2 on screen the second
  // column is (0, -2), giving axisY (0, 2).
  const Vec2 axisY(-toPlane[1].x, -toPlane[1].y);

  CanvasLayoutCache::Node at;
  at.source = t.gameObject().GetHandle();
  at.image = parts.image;
  at.text = parts.text;
  at.button = parts.button;
  at.rect = rect;
  at.origin = origin;
  at.axisX = axisX;
  at.axisY = axisY;
  {
    const Vec2 corners[4] = {origin, origin + axisX * rect.size.x, origin + axisY * rect.size.y,
                             origin + axisX * rect.size.x + axisY * rect.size.y};
    // All four corners are needed once an item is turned: a 10 by 10 square at 45 degrees needs a
    // box about 14.1 wide.
    at.boundsMin = at.boundsMax = corners[0];
    for (const Vec2& c : corners) {
      at.boundsMin = glm::min(at.boundsMin, c);
      at.boundsMax = glm::max(at.boundsMax, c);
    }
  }
  // Keeps geometry and component pointers but no colours, so a reused layout still shows current
  // tints and fills.
  if (recording_) recording_->nodes.push_back(at);
  EmitItems(parts, at, layer);
}

// Shared by the fresh walk and the cached one. The image is added before the text, so a label on
// the same object lies on top of its image.
void UiSystem::EmitItems(const NodeParts& parts, const CanvasLayoutCache::Node& at, Layer& layer) {
  const Vec2 origin = at.origin, axisX = at.axisX, axisY = at.axisY;
  const LocalRect& rect = at.rect;
  UiDrawItem item;
  item.origin = origin;
  item.axisX = axisX;
  item.axisY = axisY;
  item.size = rect.size;
  item.source = at.source;
  item.boundsMin = at.boundsMin;
  item.boundsMax = at.boundsMax;

  if (const Image* image = parts.image) {
    UiDrawItem quad = item;
    quad.kind = UiDrawKind::Image;
    quad.color = image->DrawColor();
    quad.sprite = image->sprite;
    quad.fillMethod = image->fillMethod;
    quad.fillAmount = image->FillAmount();
    quad.fillOrigin = image->EffectiveFillOrigin();
    quad.fillClockwise = image->fillClockwise;
    quad.radialStartDegrees = image->RadialStartDegrees();
    drawList_.items.push_back(quad);
  }
  if (const Text* text = parts.text) {
    UiDrawItem label = item;
    label.kind = UiDrawKind::Text;
    const Color base = text->DrawColor();
    const Color tint = text->Tint();
    label.color = base;
    label.firstGlyph = static_cast<uint32_t>(drawList_.glyphs.size());
    for (const PlacedGlyph& g : text->Glyphs()) {
      UiDrawGlyph out;
      out.codepoint = g.codepoint;
      out.position = g.position;
      out.size = g.size;
      out.bold = g.bold;
      // A colour tag replaces the label's colour but still takes the tint and the label's alpha:
      // red (1, 0, 0, 1) with a tint of 0.5 and a base alpha of 0.5 becomes (0.5, 0, 0, 0.5).
      out.color = g.hasColor ? Color(Vec3(g.color) * Vec3(tint), g.color.w * base.w) : base;
      drawList_.glyphs.push_back(out);
    }
    label.glyphCount = static_cast<uint32_t>(drawList_.glyphs.size()) - label.firstGlyph;
    drawList_.items.push_back(label);
  }

  // World canvases are drawn but take no pointer input.
  if (layer.worldSpace) return;
  Receiver r;
  // One receiver per object at most, with controls ahead of plain graphics, so an image on a
  // button's object does not take the press from it.
  if (parts.button) {
    r.target = static_cast<Component*>(parts.button);
    r.kind = ReceiverKind::Button;
  } else if (parts.joystick) {
    r.target = static_cast<Component*>(parts.joystick);
    r.kind = ReceiverKind::Joystick;
  } else if (parts.image && parts.image->raycastTarget) {
    r.target = static_cast<Component*>(parts.image);
  } else if (parts.text && parts.text->raycastTarget) {
    r.target = static_cast<Component*>(parts.text);
  } else {
    return;
  }
  r.origin = origin;
  r.axisX = axisX;
  r.axisY = axisY;
  r.size = rect.size;
  // Kept beside size because RoutePointer needs the corner as well, to turn a hit into the
  // rectangle's own coordinates.
  r.rect = rect;
  receivers_.push_back(r);
}

// Returns false before anything is appended, so the caller can start a full walk with clean
// ranges. The cheap checks come before the key, which has to visit the tree.
bool UiSystem::DrawFromCache(Canvas& canvas, Layer& layer) {
  CanvasLayoutCache* cache = canvas.layoutCache_.get();
  if (!cache || !cache->valid || !(cache->rootRect == layer.rect)) return false;
  if (!KeyHolds(canvas.transform(), cache->key)) return false;
  layer.firstItem = static_cast<uint32_t>(drawList_.items.size());
  layer.firstReceiver = static_cast<uint32_t>(receivers_.size());
  for (const CanvasLayoutCache::Node& at : cache->nodes) {
    NodeParts parts;
    parts.image = at.image;
    parts.text = at.text;
    parts.button = at.button;
    // Tint and text are refreshed even on reuse, because EmitItems reads the current colours and
    // glyphs; what is saved is placing the nodes.
    if (parts.button) parts.button->ApplyTint();
    if (parts.text) parts.text->UpdateLayout(fonts_, at.rect.size, layouter_);
    EmitItems(parts, at, layer);
  }
  layer.itemCount = static_cast<uint32_t>(drawList_.items.size()) - layer.firstItem;
  layer.receiverCount = 0;
  ++layoutStats_.worldReused;
  return true;
}

// The state a canvas-space layout is made from, node by node in tree order: each node's own pose
// writes (not the canvas's: its pose is not part of its layout), its rectangle's settings, its
// components (by address, type and liveness), its text's version and which children are live.
void UiSystem::BuildKey(const Transform& root, std::vector<CanvasLayoutCache::Key>& out) const {
  out.clear();
  // The lambda receives itself as an argument so that it can recurse without the cost of a
  // std::function.
  const auto visit = [&](const auto& self, const Transform& t, bool isRoot) -> void {
    CanvasLayoutCache::Key k;
    const GameObject& go = t.gameObject();
    k.node = &t;
    // Zero for the root, so moving or turning the canvas in the world does not discard its layout.
    k.stamp = isRoot ? 0 : t.LocalStamp();
    k.live = go.ActiveInHierarchy() && !go.IsDestroyed();
    k.childCount = t.ChildCount();
    uint64_t h = 0;
    for (const auto& owned : go.Components()) {
      const Component* c = owned.get();
      // Run every frame for every bar: the type's identity, not its name's hash, and no casts.
      const std::type_info& type = typeid(*c);
      // Addresses are enough, as the key is compared just within this run: adding, removing or
      // replacing a component changes the hash.
      h = Mix(h, reinterpret_cast<uintptr_t>(c));
      h = Mix(h, reinterpret_cast<uintptr_t>(&type));
      h = Mix(h, c->IsActiveAndEnabled() ? 1u : 0u);
      if (type == typeid(RectTransform)) {
        if (isRoot) continue;  // the canvas's own rectangle is compared whole
        const auto* rt = static_cast<const RectTransform*>(c);
        k.anchorMin = rt->AnchorMin();
        k.anchorMax = rt->AnchorMax();
        k.pivot = rt->Pivot();
        k.sizeDelta = rt->SizeDelta();
      } else if (type == typeid(Text)) {
        k.textVersion += static_cast<const Text*>(c)->TextVersion();
      }
    }
    k.components = h;
    // Added before its children, so the list follows tree order and a reordered child changes it.
    out.push_back(k);
    // The node itself is recorded even when it is not live, so showing it again changes the key.
    // Changes below a hidden node do not, as nothing there is drawn.
    if (!k.live) return;
    for (int i = 0; i < t.ChildCount(); ++i) self(self, *t.GetChild(i), false);
  };
  visit(visit, root, true);
}

// Builds the current key in a scratch list kept between calls, which saves an allocation per
// canvas and frame, then compares it entry by entry with the stored one.
bool UiSystem::KeyHolds(const Transform& root, const std::vector<CanvasLayoutCache::Key>& key) {
  BuildKey(root, keyScratch_);
  return keyScratch_ == key;
}

}  // namespace engine
