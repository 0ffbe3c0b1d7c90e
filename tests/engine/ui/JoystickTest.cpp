// The floating joystick: axes for a table of drags (length <= 1, radius in canvas units at any
// screen scale), the background appearing at the press, keyboard movement added in (one hold with
// the finger, no background), presses outside its area or taken by a button in front, zero while
// its canvas is hidden, and all of it at time scale 0.

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

class JoystickTest : public UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("GameCanvas");
    // The touch area: the lower half of the screen.
    layer = MakeRect(canvas, "JoystickCanvas", {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});
    joystick = layer->AddComponent<Joystick>();
    joystick->radius = 150.0f;
    background = MakeBox(layer, "Background", {0, 0}, {300, 300});
    background->AddComponent<Image>();
    handle = MakeBox(background, "Handle", {0, 0}, {100, 100});
    handle->AddComponent<Image>();
    joystick->background = background->GetComponent<RectTransform>();
    joystick->handle = handle->GetComponent<RectTransform>();
    engine.Step();
  }

  GameObject* canvas = nullptr;
  GameObject* layer = nullptr;
  GameObject* background = nullptr;
  GameObject* handle = nullptr;
  Joystick* joystick = nullptr;
};

struct DragCase {
  Vec2 screen;
  Vec2 down;
  Vec2 delta;  // pixels, y down
  float deadZone;
  Vec2 axes;
};

TEST_F(JoystickTest, AxesFollowTheDragWithinTheRadius) {
  const float d = std::sqrt(0.5f);
  const DragCase cases[] = {
      {{1080, 1920}, {540, 1500}, {75, 0}, 0.0f, {0.5f, 0}},
      {{1080, 1920}, {540, 1500}, {-150, 0}, 0.0f, {-1, 0}},
      {{1080, 1920}, {540, 1500}, {300, 0}, 0.0f, {1, 0}},
      {{1080, 1920}, {540, 1500}, {0, -150}, 0.0f, {0, 1}},  // up the screen is +vertical
      {{1080, 1920}, {200, 1800}, {0, 75}, 0.0f, {0, -0.5f}},
      {{1080, 1920}, {540, 1500}, {150, -150}, 0.0f, {d, d}},
      {{1080, 1920}, {540, 1500}, {-600, 600}, 0.0f, {-d, -d}},
      {{1080, 1920}, {540, 1500}, {30, 40}, 0.0f, {0.2f, -40.0f / 150.0f}},
      {{1080, 1920}, {540, 1500}, {0, 0}, 0.0f, {0, 0}},
      {{1080, 1920}, {540, 1500}, {15, 0}, 0.2f, {0, 0}},  // inside the dead zone
      {{1080, 1920}, {540, 1500}, {45, 0}, 0.2f, {0.3f, 0}},
      {{540, 960}, {270, 750}, {37.5f, 0}, 0.0f, {0.5f, 0}},  // half scale: 37.5 px = 75 units
      {{1080, 2340}, {540, 2000}, {0, -150 * 1.10397f}, 0.0f, {0, 1}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << "x" << c.screen.y << " drag " << c.delta.x << ","
                                    << c.delta.y);
    pointer.screen = c.screen;
    joystick->deadZone = c.deadZone;
    engine.Step();
    Press(c.down);
    EXPECT_TRUE(joystick->IsPressed());
    EXPECT_EQ(joystick->Direction(), Vec2(0));
    MoveTo(c.down + c.delta);
    const Vec2 axes = joystick->Direction();
    EXPECT_NEAR(axes.x, c.axes.x, 1e-3f);
    EXPECT_NEAR(axes.y, c.axes.y, 1e-3f);
    EXPECT_LE(glm::length(axes), 1.0f + 1e-6f);
    EXPECT_FLOAT_EQ(joystick->Horizontal(), axes.x);
    EXPECT_FLOAT_EQ(joystick->Vertical(), axes.y);
    Release();
    EXPECT_EQ(joystick->Direction(), Vec2(0));
    EXPECT_FALSE(joystick->IsPressed());
  }
}

TEST_F(JoystickTest, TheBackgroundAppearsWhereTheFingerGoesDown) {
  EXPECT_FALSE(background->ActiveSelf());
  Press({300, 1700});
  ASSERT_TRUE(background->ActiveSelf());
  // Screen-canvas world space is pixels with y up.
  EXPECT_NEAR(background->transform().Position().x, 300.0f, 1e-3f);
  EXPECT_NEAR(background->transform().Position().y, 1920.0f - 1700.0f, 1e-3f);
  MoveTo({300 + 75, 1700});
  EXPECT_EQ(handle->GetComponent<RectTransform>()->AnchoredPosition(), Vec2(75, 0));
  const UiDrawItem* drawn = ItemOf(background, UiDrawKind::Image);
  ASSERT_NE(drawn, nullptr);
  EXPECT_NEAR(drawn->boundsMin.x, 150.0f, 1e-3f);
  Release();
  EXPECT_FALSE(background->ActiveSelf());
  EXPECT_EQ(handle->GetComponent<RectTransform>()->AnchoredPosition(), Vec2(0));
  EXPECT_EQ(ItemOf(background, UiDrawKind::Image), nullptr);
}

TEST_F(JoystickTest, KeyboardMovementFeedsTheSameAxes) {
  pointer.move = {0.6f, 0};
  engine.Step();
  EXPECT_NEAR(joystick->Horizontal(), 0.6f, 1e-6f);
  EXPECT_EQ(joystick->TouchInput(), Vec2(0));
  pointer.move = {1, 0};
  Press({540, 1500});
  MoveTo({540, 1500 - 75});
  const Vec2 axes = joystick->Direction();
  EXPECT_NEAR(axes.x, 1.0f / std::sqrt(1.25f), 1e-4f);
  EXPECT_NEAR(axes.y, 0.5f / std::sqrt(1.25f), 1e-4f);
  Release();
}

TEST_F(JoystickTest, PressesOutsideItsAreaOrOnAButtonInFrontDoNotMoveIt) {
  Press({540, 300});  // upper half: outside the area
  MoveTo({740, 300});
  EXPECT_FALSE(joystick->IsPressed());
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  Release();

  GameObject* ulti = MakeBox(canvas, "UltiButton", {300, -600}, {200, 200});  // pixels 740..940 x 1460..1660
  int clicks = 0;
  ulti->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  engine.Step();
  Press({840, 1560});
  MoveTo({840 - 150, 1560});
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  Release();
  EXPECT_EQ(clicks, 0);  // released outside the button
  Tap({840, 1560});
  EXPECT_EQ(clicks, 1);
}

TEST_F(JoystickTest, ReadsZeroWhileItsCanvasIsHidden) {
  Press({540, 1500});
  MoveTo({690, 1500});
  EXPECT_NEAR(joystick->Horizontal(), 1.0f, 1e-4f);

  // The skill window hides the joystick layer mid-drag; keyboard movement reads 0 too.
  pointer.move = {0, 1};
  canvas->SetActive(false);
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  MoveTo({540, 1500});
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  EXPECT_EQ(ui->PointerOwner(), nullptr);

  // Shown again while the finger is still down: nothing until a new press.
  pointer.move = {0, 0};
  canvas->SetActive(true);
  MoveTo({690, 1500});
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  EXPECT_FALSE(background->ActiveSelf());
  Release();
  Press({540, 1500});
  MoveTo({540 - 75, 1500});
  EXPECT_NEAR(joystick->Horizontal(), -0.5f, 1e-4f);
  Release();

  // Hiding an ancestor of the joystick's own object works the same.
  Press({540, 1500});
  MoveTo({690, 1500});
  layer->SetActive(false);
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  Release();
}

TEST_F(JoystickTest, KeysAndAFingerMakeOneHoldAndOnlyTheFingerShowsTheBackground) {
  pointer.move = {0, 1};
  engine.Step();
  EXPECT_TRUE(joystick->IsHeld());
  EXPECT_FALSE(joystick->IsPressed());
  EXPECT_FALSE(background->ActiveSelf());  // steering with keys draws no ring over the hero
  EXPECT_EQ(ItemOf(background, UiDrawKind::Image), nullptr);
  EXPECT_EQ(joystick->HoldsBegun(), 1u);

  Press({540, 1500});  // the finger joins the keys' hold
  EXPECT_TRUE(background->ActiveSelf());
  pointer.move = {0, 0};
  engine.Step();
  EXPECT_TRUE(joystick->IsHeld());
  EXPECT_EQ(joystick->HoldsBegun(), 1u);
  EXPECT_EQ(joystick->HoldsEnded(), 0u);
  Release();
  EXPECT_FALSE(joystick->IsHeld());
  EXPECT_EQ(joystick->HoldsEnded(), 1u);

  // A tap within one frame begins and ends a hold.
  pointer.position = {540, 1500};
  pointer.quickTap = true;
  engine.Step();
  EXPECT_EQ(joystick->HoldsBegun(), 2u);
  EXPECT_EQ(joystick->HoldsEnded(), 2u);
  EXPECT_FALSE(joystick->IsHeld());
}

// The skill window and the pause menu stop time: the interface works on.
TEST_F(JoystickTest, DragsKeysButtonsAndHidingWorkAtTimeScaleZero) {
  GameObject* skill = MakeBox(canvas, "SkillButton", {0, 600}, {200, 200});  // pixels 440..640 x 260..460
  int clicks = 0;
  skill->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  engine.time().SetTimeScale(0.0f);
  engine.Step();

  Tap({540, 360});
  EXPECT_EQ(clicks, 1);

  Press({540, 1500});
  EXPECT_TRUE(background->ActiveSelf());
  MoveTo({540 + 75, 1500});
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4f);
  pointer.move = {0, 1};
  engine.Step();
  EXPECT_NEAR(joystick->Vertical(), 1.0f / std::sqrt(1.25f), 1e-4f);

  canvas->SetActive(false);
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  EXPECT_FALSE(joystick->IsHeld());
  engine.Step();
  EXPECT_EQ(ui->PointerOwner(), nullptr);
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  pointer.move = {0, 0};
  Release();
  canvas->SetActive(true);
  engine.Step();
  Press({540, 1500});
  MoveTo({540 - 150, 1500});
  EXPECT_NEAR(joystick->Horizontal(), -1.0f, 1e-4f);
  Release();
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ui_test
