// Canvas scaling with the screen, anchors and pivots, offsets set through the Transform surviving
// layout, drawing order with nested layers, world-space canvases, and hiding by activation.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Each axis is compared on its own, so a failure names the coordinate that is off. The tolerance
// is absolute, not relative; callers pass 1e-2 where a square-root scale multiplies offsets on
// coordinates in the thousands.
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// One row: a screen size and the matching rule, with the scale they must give. No reference size
// is set in the test, so the expected scales rest on the canvas's default, which the first row
// pins at 1080 x 1920.
struct ScaleCase {
  Vec2 screen;
  ScreenMatchMode mode;
  float match;
  float scale;
};

TEST(CanvasScale, FollowsTheScreenByTheMatchRule) {
  // For 1080 x 2340 the width ratio is 1 and the height ratio 1.21875. Match 0 takes the first, 1
  // the second, and 0.5 their geometric mean, about 1.104. For 1920 x 1080 the ratios are 1.778
  // and 0.5625: Expand takes the smaller and Shrink the larger. An empty screen must give 1, not
  // 0, because sizes are divided by the scale.
  const ScaleCase cases[] = {
      {{1080, 1920}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
      {{540, 960}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.5f},
      {{1080, 2340}, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1.0f},
      {{1080, 2340}, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 2340.0f / 1920.0f},
      {{1080, 2340}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2340.0f / 1920.0f)},
      {{1920, 1080}, ScreenMatchMode::Expand, 0.5f, 1080.0f / 1920.0f},
      {{1920, 1080}, ScreenMatchMode::Shrink, 0.5f, 1920.0f / 1080.0f},
      {{0, 0}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
  };
  Engine engine(QuietOptions());
  Canvas* canvas = engine.scene().CreateObject("Canvas")->AddComponent<Canvas>();
  // One canvas serves all rows. The screen is passed as an argument, so no frame has to run
  // between changing the fields and asking for the scale.
  for (const ScaleCase& c : cases) {
    canvas->screenMatchMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    const float s = canvas->ScaleFactorFor(c.screen);
    EXPECT_NEAR(s, c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    // The root rectangle is the screen measured in canvas units: 540 x 960 at scale 0.5 gives 1080
    // x 1920. The returned s is used rather than the expected one, so this checks that the two
    // methods agree with each other.
    if (c.screen.x > 0) ExpectNear(canvas->RootRectFor(c.screen).size, c.screen / s, 1e-2f);
  }
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceRectanglesOnTheScreen) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Top-right corner, 20 in and 30 down, pivot at its own top-right.
  GameObject* corner = MakeRect(canvas, "Corner", {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {1, 1});
  // The Image is what puts the rectangle into the draw list, where its final pixel bounds can be
  // read back.
  corner->AddComponent<Image>();
  // Stretched over the canvas with a margin of 20.
  GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {-40, -40});
  panel->AddComponent<Image>();
  // Centred inside the panel's bottom edge.
  GameObject* bar = MakeRect(panel, "Bar", {0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 40});
  bar->AddComponent<Image>();
  engine.Step();

  // Items are looked up again after each step below, because the pointer refers to the draw list
  // of one frame.
  const UiDrawItem* c = ItemOf(corner, UiDrawKind::Image);
  ASSERT_NE(c, nullptr);
  // Bounds count pixels from the top left with y down, while offsets have y up. The right edge is
  // 1080 - 20 = 1060 and the left 1060 - 200 = 860; the offset of -30 puts the top at 30 and the
  // bottom at 130.
  ExpectNear(c->boundsMin, {860, 30});
  ExpectNear(c->boundsMax, {1060, 130});
  // With anchors spread from 0 to 1, sizeDelta is added to the parent's size: 1080 - 40 by 1920 -
  // 40, centred, which leaves 20 on each side.
  ExpectNear(ItemOf(panel, UiDrawKind::Image)->boundsMin, {20, 20});
  ExpectNear(ItemOf(panel, UiDrawKind::Image)->boundsMax, {1060, 1900});
  // The anchor is the middle of the panel's bottom edge, at x 540 and y 1900. The centre of the
  // bar lies 50 above it at 1850, so its top is 1850 - 20 = 1830 and its left edge 540 - 150 =
  // 390.
  ExpectNear(ItemOf(bar, UiDrawKind::Image)->boundsMin, {390, 1900 - 70});
  EXPECT_EQ(corner->GetComponent<RectTransform>()->Size(), Vec2(200, 100));

  // Half the pixels: the same layout at half scale.
  pointer.screen = {540, 960};
  engine.Step();
  c = ItemOf(corner, UiDrawKind::Image);
  ExpectNear(c->boundsMin, {430, 15});
  ExpectNear(c->boundsMax, {530, 65});
  // The axes carry the scale: one canvas unit covers half a pixel. The size of the rectangle in
  // canvas units need not change for the picture to shrink.
  ExpectNear(c->axisX, {0.5f, 0});
  ExpectNear(c->axisY, {0, 0.5f});
  EXPECT_FLOAT_EQ(ui->DrawList().canvases[0].scaleFactor, 0.5f);

  // A taller phone: the stretched panel follows, the corner keeps its offset from its corner.
  pointer.screen = {1080, 2340};
  engine.Step();
  // The default match is halfway, so s is about 1.104. The corner's right edge lands at 1080 - 20
  // * s, about 1057.9, and its left edge at 1080 - 220 * s, about 837.1.
  const float s = std::sqrt(2340.0f / 1920.0f);
  c = ItemOf(corner, UiDrawKind::Image);
  ExpectNear(c->boundsMin, {1080 - 220 * s, 30 * s}, 1e-2f);
  ExpectNear(c->boundsMax, {1080 - 20 * s, 130 * s}, 1e-2f);
  ExpectNear(ItemOf(panel, UiDrawKind::Image)->boundsMax, {1080 - 20 * s, 2340 - 20 * s}, 1e-2f);
}

TEST_F(LayoutTest, AnOffsetSetThroughTheTransformSurvivesLayoutAndResizing) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Anchored to the middle of the right edge. On the 1080 x 1920 screen that is x 1080 and, with y
  // up, 960 + 620 = 1580.
  GameObject* start = MakeRect(canvas, "NotifStart", {1, 0.5f}, {1, 0.5f}, {0, 620}, {10, 10});
  GameObject* banner = MakeBox(canvas, "Banner", {0, 0}, {900, 150});
  engine.Step();
  RectTransform* bannerRect = banner->GetComponent<RectTransform>();

  // Placed at creation, so game code can read and write positions before the first layout.
  EXPECT_EQ(start->GetComponent<RectTransform>()->AnchoredPosition(), Vec2(0, 620));
  // What a move tween does: world positions (screen pixels, y up on a screen canvas).
  banner->transform().SetPosition(start->transform().Position());
  engine.Step();
  // Compared exactly: layout must keep a position written through the Transform, not put the
  // banner back where its old offset had it.
  EXPECT_EQ(banner->transform().Position(), start->transform().Position());
  // The written position was turned back into an offset from the banner's own anchor at the screen
  // centre: 1080 - 540 = 540 and 1580 - 960 = 620.
  ExpectNear(bannerRect->AnchoredPosition(), {540, 620});

  pointer.screen = {540, 960};
  engine.Step();
  // The offset is kept in canvas units, so resizing leaves it alone and moves the world position
  // instead. At half scale both objects land at x 270 + 540 * 0.5 = 540 and y 480 + 620 * 0.5 =
  // 790.
  ExpectNear(bannerRect->AnchoredPosition(), {540, 620});
  ExpectNear(Vec2(banner->transform().Position()), Vec2(start->transform().Position()));

  // The offset can also be set directly after the Transform has been written; the later write
  // wins.
  bannerRect->SetAnchoredPosition({-100, 0});
  engine.Step();
  ExpectNear(Vec2(banner->transform().Position()), {(540 - 100) * 0.5f, 960 * 0.5f});
}

TEST_F(LayoutTest, DrawingFollowsSiblingOrderAndNestedLayersSortByOrder) {
  GameObject* game = MakeCanvas("GameCanvas");
  GameObject* modal = MakeBox(game, "ModalCanvas", {0, 0}, {100, 100});
  Canvas* modalCanvas = modal->AddComponent<Canvas>();
  // This lifts the canvas out of its parent's layer. Although it is the first child of GameCanvas,
  // its contents are drawn last because 5 is the highest order here.
  modalCanvas->overrideSorting = true;
  modalCanvas->sortingOrder = 5;
  MakeBox(modal, "Dimmed", {0, 0}, {50, 50})->AddComponent<Image>();
  MakeBox(game, "A", {0, 0}, {50, 50})->AddComponent<Image>();
  GameObject* b = MakeBox(game, "B", {0, 0}, {50, 50});
  b->AddComponent<Image>();
  MakeBox(b, "B.child", {0, 0}, {50, 50})->AddComponent<Image>();
  GameObject* hidden = MakeBox(game, "Hidden", {0, 0}, {50, 50});
  hidden->AddComponent<Image>();
  hidden->SetActive(false);
  GameObject* other = MakeCanvas("OtherCanvas", 1);
  MakeBox(other, "E", {0, 0}, {50, 50})->AddComponent<Image>();
  // A nested canvas without its own sorting draws within its parent's layer.
  GameObject* plain = MakeBox(game, "PlainNested", {0, 0}, {50, 50});
  plain->AddComponent<Canvas>();
  MakeBox(plain, "F", {0, 0}, {50, 50})->AddComponent<Image>();
  engine.Step();

  const UiDrawList& list = ui->DrawList();
  // Appends the object names of one layer in drawing order, resolving each item's source handle
  // through the scene. It does not clear the output, so several layers can be joined; callers
  // clear it between frames.
  const auto namesIn = [&](const UiDrawCanvas& c, std::vector<std::string>& out) {
    for (uint32_t i = c.firstItem; i < c.firstItem + c.itemCount; ++i) {
      out.push_back(static_cast<GameObject*>(scene.Handles().Get(list.items[i].source))->name);
    }
  };
  std::vector<std::string> order;
  for (const UiDrawCanvas& c : list.canvases) namesIn(c, order);
  // Within a layer a parent comes before its children and siblings follow their index, so B.child
  // stands between B and F. Layers then follow by order: 0 for GameCanvas, 1 for OtherCanvas and 5
  // for ModalCanvas. Hidden is inactive and leaves no item.
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "B.child", "F", "E", "Dimmed"}));
  // Three layers from four canvases: PlainNested gets no entry of its own.
  ASSERT_EQ(list.canvases.size(), 3u);
  EXPECT_EQ(list.canvases[2].sortingOrder, 5);

  // Showing is activation; the order stays the sibling order.
  hidden->SetActive(true);
  // Index 0 is ModalCanvas, so index 1 places Hidden before A although it was created after B.
  hidden->transform().SetSiblingIndex(1);
  engine.Step();
  order.clear();
  // The list is held by reference, so after a step it shows the new frame. Layer 0 is GameCanvas,
  // which leaves the other two canvases out of the comparison.
  namesIn(list.canvases[0], order);
  EXPECT_EQ(order, (std::vector<std::string>{"Hidden", "A", "B", "B.child", "F"}));

  // Root canvases of equal order keep their first order when one is hidden and shown again.
  GameObject* later = MakeCanvas("LaterCanvas", 0);
  MakeBox(later, "G", {0, 0}, {50, 50})->AddComponent<Image>();
  // Hidden and shown with no step in between. If activation put the canvas at the back of its
  // equals, G would come before Hidden.
  game->SetActive(false);
  game->SetActive(true);
  engine.Step();
  order.clear();
  for (const UiDrawCanvas& c : list.canvases) namesIn(c, order);
  EXPECT_EQ(order, (std::vector<std::string>{"Hidden", "A", "B", "B.child", "F", "G", "E", "Dimmed"}));
}

TEST_F(LayoutTest, WorldCanvasesMapTheirPlaneIntoTheWorld) {
  GameObject* holder = scene.CreateObject("Enemy");
  holder->transform().SetPosition({10, 0, 5});
  // The canvas is set up between BeginBuild and EndBuild, and EndBuild attaches it to the holder.
  // The local position and scale set here are meant relative to that parent.
  GameObject* bar = scene.BeginBuild("HealthBar");
  Canvas* canvas = bar->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  RectTransform* rt = bar->AddComponent<RectTransform>();
  rt->SetSizeDelta({200, 40});
  bar->transform().SetLocalPosition({0, 2.3f, 0});
  // One canvas unit becomes 0.01 world units, so the 200 x 40 bar measures 2 by 0.4 in the world,
  // at 100 pixels per unit.
  bar->transform().SetLocalScale(Vec3(0.01f));
  scene.EndBuild(*bar, &holder->transform());
  GameObject* fill = MakeRect(bar, "Fill", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
  fill->AddComponent<Image>()->color = {1, 0, 0, 1};
  engine.Step();

  EXPECT_NEAR(canvas->PixelsPerUnit(), 100.0f, 1e-3f);
  ASSERT_EQ(ui->DrawList().canvases.size(), 1u);
  const UiDrawCanvas& c = ui->DrawList().canvases[0];
  EXPECT_TRUE(c.worldSpace);
  EXPECT_EQ(c.size, Vec2(200, 40));
  // The plane's origin is the top-left corner of the canvas, not its centre. From the centre at
  // (10, 2.3, 5) that is 1.0 to the left and 0.2 up.
  const Vec4 topLeft = c.planeToWorld * Vec4(0, 0, 0, 1);
  EXPECT_NEAR(topLeft.x, 10 - 1.0f, 1e-4f);
  EXPECT_NEAR(topLeft.y, 2.3f + 0.2f, 1e-4f);
  EXPECT_NEAR(topLeft.z, 5.0f, 1e-4f);
  const UiDrawItem* item = ItemOf(fill, UiDrawKind::Image);
  ASSERT_NE(item, nullptr);
  ExpectNear(item->origin, {0, 0});
  // Half of the 200 width by the full height. Items of a world canvas stay in plane units with
  // unit axes; the 0.01 scale is found in planeToWorld alone.
  ExpectNear(item->size, {100, 40});
  ExpectNear(item->axisX, {1, 0});
  ExpectNear(item->axisY, {0, 1});
  // World canvases take no pointer.
  Tap({540, 960});
  EXPECT_EQ(ui->PointerOwner(), nullptr);
}

// A health bar over an enemy: a world canvas with a backdrop, a fill and a label.
class WorldLayoutTest : public UiFixture {
 protected:
  // The constructor ends with a step, so each test starts with one layout already counted and a
  // filled draw list.
  WorldLayoutTest() {
    holder = scene.CreateObject("Enemy");
    holder->transform().SetPosition({10, 0, 5});
    bar = scene.BeginBuild("HealthBar");
    canvas = bar->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    barRect = bar->AddComponent<RectTransform>();
    barRect->SetSizeDelta({200, 40});
    bar->transform().SetLocalPosition({0, 2.3f, 0});
    bar->transform().SetLocalScale(Vec3(0.01f));
    scene.EndBuild(*bar, &holder->transform());
    // Back, Fill and Label are siblings in this order and give one draw item each, which is where
    // the count of three in the tests comes from.
    MakeRect(bar, "Back", {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Image>()->color = {0, 0, 0, 0.7f};
    fill = MakeRect(bar, "Fill", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    fillImage = fill->AddComponent<Image>();
    fillImage->fillMethod = FillMethod::Horizontal;
    label = MakeRect(bar, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    text = label->AddComponent<Text>();
    text->SetText("12");
    engine.Step();
  }
  // The counter runs on from the first frame, so tests compare it with an earlier reading or count
  // the constructor's layout in.
  uint64_t Layouts() const { return ui->LayoutStats().worldLayouts; }
  // The bar turned toward a camera that moves, and carried along: its pose alone changes.
  void Turn(int frame) {
    // The pose depends on the frame number alone. Callers must pass a new number each time, or
    // nothing would move and the test would prove nothing.
    bar->transform().SetRotation(Euler({-60.0f + frame, 180.0f, 0.0f}));
    holder->transform().SetPosition({10.0f + 0.1f * frame, 0, 5});
  }

  // The objects belong to the scene and these are plain pointers. After a test destroys the label,
  // neither label nor text may be used again.
  GameObject* holder = nullptr;
  GameObject* bar = nullptr;
  GameObject* fill = nullptr;
  GameObject* label = nullptr;
  Canvas* canvas = nullptr;
  RectTransform* barRect = nullptr;
  Image* fillImage = nullptr;
  Text* text = nullptr;
};

TEST_F(WorldLayoutTest, ACanvasTurnedEveryFrameIsLaidOutOnceAndFollowsItsPose) {
  ASSERT_EQ(Layouts(), 1u);
  // Copies, not references: the following steps rewrite the list, and the comparison needs the
  // first frame as it was.
  const std::vector<UiDrawItem> first = ui->DrawList().items;
  const std::vector<UiDrawGlyph> glyphs = ui->DrawList().glyphs;
  ASSERT_EQ(first.size(), 3u);
  ASSERT_FALSE(glyphs.empty());
  for (int frame = 1; frame <= 10; ++frame) {
    Turn(frame);
    if (frame == 6) {
      // What is drawn without a new layout still shows: fill and colour.
      fillImage->SetFillAmount(0.25f);
      fillImage->color = {0, 1, 0, 1};
    }
    engine.Step();
    const UiDrawList& list = ui->DrawList();
    ASSERT_EQ(list.canvases.size(), 1u);
    // The picture moves with the canvas...
    const Mat4 expected = canvas->PlaneToWorld();
    // The layout is reused but the pose is not: the matrix in the list must equal the one the
    // canvas has after this frame's turn.
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) EXPECT_NEAR(list.canvases[0].planeToWorld[col][row], expected[col][row], 1e-5f);
    // ...and on the canvas plane nothing moved.
    ASSERT_EQ(list.items.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
      // Compared without tolerance, because a reused layout hands back the same numbers instead of
      // computing them again.
      EXPECT_EQ(list.items[i].origin, first[i].origin);
      EXPECT_EQ(list.items[i].axisX, first[i].axisX);
      EXPECT_EQ(list.items[i].axisY, first[i].axisY);
      EXPECT_EQ(list.items[i].size, first[i].size);
    }
    ASSERT_EQ(list.glyphs.size(), glyphs.size());
    EXPECT_EQ(list.glyphs[0].position, glyphs[0].position);
  }
  // Still the one layout from the constructor; the ten frames of the loop are counted as reused.
  EXPECT_EQ(Layouts(), 1u);
  EXPECT_EQ(ui->LayoutStats().worldReused, 10u);
  const UiDrawItem* f = ItemOf(fill, UiDrawKind::Image);
  ASSERT_NE(f, nullptr);
  // Set in frame 6 and read after frame 10, so the new fill and colour also lasted through the
  // later reused frames.
  EXPECT_FLOAT_EQ(f->fillAmount, 0.25f);
  EXPECT_EQ(f->color, Color(0, 1, 0, 1));
}

TEST_F(WorldLayoutTest, ChangesInsideTheCanvasLayItOutAgain) {
  // Written by the change of the "a child moved" case and read by its check. It lives outside the
  // table because check runs twice and must compare with the origin from before the move.
  Vec2 was{0.0f};
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> check;
  };
  // The cases share one canvas and build on each other, so their order matters. The fill is 150
  // wide after its anchor moves to 0.75 of 200, then 75 once the canvas is 100 wide.
  const Case cases[] = {
      {"a text", [&] { text->SetText("3456"); },
       [&] {
         const UiDrawItem* t = ItemOf(label, UiDrawKind::Text);
         ASSERT_NE(t, nullptr);
         EXPECT_EQ(t->glyphCount, 4u);
       }},
      {"a child's anchors",
       [&] {
         fill->GetComponent<RectTransform>()->SetAnchorMax({0.75f, 1});
       },
       [&] {
         ExpectNear(ItemOf(fill, UiDrawKind::Image)->size, {150, 40});
       }},
      {"the canvas's size",
       [&] {
         barRect->SetSizeDelta({100, 20});
       },
       [&] {
         ExpectNear(ItemOf(fill, UiDrawKind::Image)->size, {75, 20});
         EXPECT_EQ(ui->DrawList().canvases[0].size, Vec2(100, 20));
       }},
      {"a child moved",
       [&] {
         // The old origin has to be read before the move. Nothing scales the fill within the bar,
         // so 10 local units to the left are 10 units on the plane.
         was = ItemOf(fill, UiDrawKind::Image)->origin;
         const Vec3 p = fill->transform().LocalPosition();
         fill->transform().SetLocalPosition(p + Vec3(-10, 0, 0));
       },
       [&] { ExpectNear(ItemOf(fill, UiDrawKind::Image)->origin, was + Vec2(-10, 0)); }},
      {"a child hidden", [&] { fill->SetActive(false); }, [&] { EXPECT_EQ(ItemOf(fill, UiDrawKind::Image), nullptr); }},
      {"a child shown", [&] { fill->SetActive(true); }, [&] { EXPECT_NE(ItemOf(fill, UiDrawKind::Image), nullptr); }},
      {"a graphic disabled", [&] { fillImage->SetEnabled(false); },
       [&] { EXPECT_EQ(ItemOf(fill, UiDrawKind::Image), nullptr); }},
      {"a child added",
       [&] {
         MakeRect(bar, "Icon", {0, 0}, {0, 0}, {5, 5}, {10, 10})->AddComponent<Image>();
       },
       [&] { EXPECT_EQ(ui->DrawList().items.size(), 3u); }},
      {"a child destroyed", [&] { scene.Destroy(label); },
       [&] {
         // The label's object is gone: no text item is left in the list.
         for (const engine::UiDrawItem& item : ui->DrawList().items) EXPECT_NE(item.kind, UiDrawKind::Text);
       }},
  };
  int frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = Layouts();
    // The pose changes in the same frame as the content, so a moving canvas must not hide the need
    // for a new layout.
    Turn(++frame);
    c.change();
    engine.Step();
    // A destroyed child is gone at the end of the frame it was destroyed in; the layout follows.
    if (std::string(c.what) == "a child destroyed") engine.Step();
    // At least one more, not exactly one, since the destroyed child takes two steps.
    EXPECT_GE(Layouts(), before + 1);
    c.check();
    // Then kept again while only the pose changes.
    const uint64_t after = Layouts();
    Turn(++frame);
    engine.Step();
    EXPECT_EQ(Layouts(), after);
    // The second check shows that the kept layout is the changed one, not an older picture.
    c.check();
  }
}

TEST_F(WorldLayoutTest, AHiddenCanvasIsLaidOutAfreshWhenShownAgain) {
  bar->SetActive(false);
  engine.Step();
  EXPECT_TRUE(ui->DrawList().canvases.empty());
  // Changed while hidden, when no layout runs. The canvas must pick it up on return, filling the
  // whole 200 x 40.
  fill->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
  bar->SetActive(true);
  engine.Step();
  // One layout from the constructor and one on showing; the hidden frame added none.
  EXPECT_EQ(Layouts(), 2u);
  ExpectNear(ItemOf(fill, UiDrawKind::Image)->size, {200, 40});
}

}  // namespace
}  // namespace ui_test
