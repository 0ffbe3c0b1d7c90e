// Keyboard and gamepad focus: a live FocusGroup takes the movement from the joysticks, moves a
// visible focus over its reachable buttons, and a submit press clicks the focused one.

#include "UiFixture.h"

#include "engine/core/ui/FocusGroup.h"

namespace ui_test {

// Moves a focus through a window of four buttons using the movement and submit inputs, and watches
// who receives them. A joystick on the same canvas shows where movement goes when no group takes
// it. The window starts hidden, so a test turns the group on by showing the window, then steps the
// engine before reading the focus. Markers show which button has the focus, and `clicked` records
// the order of clicks.
class FocusTest : public UiFixture {
 protected:
  FocusTest() {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* pad = MakeRect(canvas, "Pad", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
    stick = pad->AddComponent<Joystick>();
    window = MakeRect(canvas, "Window", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
    // Hidden before the group is added, so the group is not live while its buttons are being
    // built.
    window->SetActive(false);
    group = window->AddComponent<FocusGroup>();
    for (int i = 0; i < 4; ++i) {
      // The centres are at y 300, 100, -100 and -300, so index 0 is at the top and moving down
      // raises the index.
      GameObject* b = MakeBox(window, "Button" + std::to_string(i), Vec2(0.0f, 300.0f - 200.0f * i), Vec2(400, 150));
      buttons[i] = b->AddComponent<Button>();
      buttons[i]->focusMarker = MakeBox(b, "Focus", Vec2(0.0f), Vec2(420, 170));
      // The index is captured by value, since the loop variable is gone by the time of a click.
      buttons[i]->onClick.AddListener([this, i] { clicked.push_back(i); });
      group->buttons.emplace_back(buttons[i]);
    }
    engine.Step();
  }
  // Gives the index of the marked button, -1 for none and -2 for two or more, so a stale marker
  // fails a comparison with an index. It reads each marker's own active flag, not whether its
  // parents are shown.
  int Marked() const {
    int at = -1;
    for (int i = 0; i < 4; ++i) {
      if (buttons[i]->focusMarker->ActiveSelf()) at = at == -1 ? i : -2;
    }
    return at;
  }
  void Move(Vec2 m) {
    // The movement stays set until changed, so tests send zero between moves to make each one a
    // new push.
    pointer.move = m;
    engine.Step();
  }

  Joystick* stick = nullptr;
  GameObject* window = nullptr;
  FocusGroup* group = nullptr;
  Button* buttons[4] = {};
  std::vector<int> clicked;
};

TEST_F(FocusTest, WithoutALiveGroupTheMovementSteersTheJoystickAndSubmitPressesNothing) {
  pointer.submit = true;
  Move(Vec2(0.0f, -1.0f));
  EXPECT_TRUE(stick->IsHeld());
  EXPECT_TRUE(clicked.empty());
  Move(Vec2(0.0f));
}

TEST_F(FocusTest, ALiveGroupTakesTheMovementSkipsUnreachableButtonsAndSubmitClicksTheFocus) {
  window->SetActive(true);
  buttons[1]->SetInteractable(false);
  engine.Step();
  EXPECT_EQ(Marked(), 0);
  Move(Vec2(0.0f, -1.0f));  // down: the next reachable one
  EXPECT_FALSE(stick->IsHeld());
  // Button 1 is not interactable, so one move down goes from 0 to 2.
  EXPECT_EQ(Marked(), 2);
  Move(Vec2(0.0f));
  Move(Vec2(1.0f, 0.0f));  // right: on
  // Right counts as forward too, although the buttons are stacked vertically.
  EXPECT_EQ(Marked(), 3);
  Move(Vec2(0.0f));
  Move(Vec2(0.0f, -1.0f));  // the last stays
  EXPECT_EQ(Marked(), 3);
  Move(Vec2(0.0f));
  pointer.submit = true;
  engine.Step();
  EXPECT_EQ(clicked, std::vector<int>{3});
  // Its button hidden, the focus moves on by itself.
  buttons[3]->gameObject().SetActive(false);
  engine.Step();
  // Button 3 was the last and button 1 cannot be reached, so the focus falls back to 2.
  EXPECT_EQ(group->Focused(), buttons[2]);
  // Hidden, the group gives the movement back.
  window->SetActive(false);
  Move(Vec2(0.0f, -1.0f));
  EXPECT_TRUE(stick->IsHeld());
}

TEST_F(FocusTest, TheGroupEnabledLastHasTheKeys) {
  window->SetActive(true);
  GameObject* canvas = scene.Find("Canvas");
  GameObject* over = MakeRect(canvas, "Over", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
  Button* only = MakeBox(over, "Only", Vec2(0.0f), Vec2(200, 100))->AddComponent<Button>();
  int overClicks = 0;
  only->onClick.AddListener([&] { ++overClicks; });
  // Added while the window's group is already live, which makes this one the later of the two.
  FocusGroup* top = over->AddComponent<FocusGroup>();
  top->buttons.emplace_back(only);
  engine.Step();
  EXPECT_EQ(ui->ActiveFocusGroup(), top);
  pointer.submit = true;
  engine.Step();
  EXPECT_EQ(overClicks, 1);
  EXPECT_TRUE(clicked.empty());
  // No step comes between hiding this group and the submit, so the window's group must take over
  // within the same step, with its focus still on button 0.
  over->SetActive(false);
  pointer.submit = true;
  engine.Step();
  EXPECT_EQ(clicked, std::vector<int>{0});
}

}  // namespace ui_test
