// Buttons click when the pointer goes down and up inside them while interactable; the front-most
// receiver takes the press; listeners, designer-wired calls, time scale 0, hiding.

#include <string>
#include <string_view>

#include "engine/core/ui/UiCall.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Drives real buttons with simulated pointer input and reads the results from click counters, the
// draw list and the UI's pointer state. A test builds its canvas and steps the engine so that the
// new objects take part, then presses, moves and releases at screen pixels. Boxes are placed in
// canvas units from the centre, which on this canvas is pixel 540,960. MenuProbe stands at the
// receiving end of calls written as text, so the same click path is followed both to C++ listeners
// and to named operations.
class ButtonTest : public UiFixture {
 protected:
  // A button of `size` centred `center` canvas units from the canvas centre, counting its clicks.
  Button* MakeButton(GameObject* parent, const std::string& name, Vec2 center, Vec2 size, int* clicks) {
    GameObject* go = MakeBox(parent, name, center, size);
    // The image is there for the button to tint. Clicking does not need it, as the tests that add
    // a bare Button show.
    go->AddComponent<Image>();
    Button* b = go->AddComponent<Button>();
    // The listener keeps the raw pointer, so the counter must outlive the last click on this
    // button.
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

// One press and release in screen pixels. With sameFrame set, `up` feeds only the trace text,
// since the tap happens entirely at `down`.
struct TapCase {
  bool interactable;
  Vec2 down;
  Vec2 up;
  bool sameFrame;
  int clicks;
};

TEST_F(ButtonTest, ClicksOnlyWhenInteractableAndPressedAndReleasedInside) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  // Pixels 340..740 across, 760..1160 down.
  Button* button = MakeButton(canvas, "Continue", {0, 0}, {400, 400}, &clicks);
  engine.Step();

  // The 341,761 to 739,1159 row presses and releases one pixel inside opposite corners: 540 - 200
  // + 1 = 341 and 540 + 200 - 1 = 739 across.
  const TapCase cases[] = {
      {true, {540, 960}, {540, 960}, false, 1},
      {true, {540, 960}, {700, 1100}, false, 1},  // let go elsewhere on it
      {true, {540, 960}, {100, 100}, false, 0},   // slid off before letting go
      {true, {100, 100}, {540, 960}, false, 0},   // pressed outside
      {true, {341, 761}, {739, 1159}, false, 1},
      {true, {540, 960}, {540, 960}, true, 1},  // down and up within one frame
      {false, {540, 960}, {540, 960}, false, 0},
      {false, {540, 960}, {540, 960}, true, 0},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "down " << c.down.x << "," << c.down.y << " up " << c.up.x << "," << c.up.y
                                    << (c.interactable ? "" : " not interactable"));
    button->SetInteractable(c.interactable);
    clicks = 0;
    if (c.sameFrame) {
      // The position is written directly and a single step carries both the press and the release,
      // so no frame exists in which the button is seen held.
      pointer.position = c.down;
      pointer.quickTap = true;
      engine.Step();
    } else {
      Press(c.down);
      // The expectation depends on position alone: a button that is not interactable still reports
      // being pressed, it just gives no click. A new row that presses inside at another point must
      // be added to this condition.
      EXPECT_EQ(button->IsPressed(), c.down == Vec2(540, 960) || c.down == Vec2(341, 761));
      MoveTo(c.up);
      Release();
    }
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(button->IsPressed());
  }
}

TEST_F(ButtonTest, TheTargetGraphicIsTintedByState) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "UltiButton", {0, 0}, {200, 200}, &clicks);
  Image* image = button->gameObject().GetComponent<Image>();
  // An uneven colour tells a tint that multiplies from one that replaces the image's colour.
  image->color = {1, 0.5f, 0, 1};
  button->SetInteractable(false);
  engine.Step();
  EXPECT_EQ(ItemOf(&button->gameObject(), UiDrawKind::Image)->color, image->color * button->disabledColor);
  // The tint goes into the draw item and leaves the image's own colour alone; otherwise repeated
  // state changes would multiply into each other.
  EXPECT_EQ(image->GetColor(), Color(1, 0.5f, 0, 1));
  button->SetInteractable(true);
  Press({540, 960});
  EXPECT_EQ(ItemOf(&button->gameObject(), UiDrawKind::Image)->color, image->color * button->pressedColor);
  Release();
  // Back in the normal state, the drawn colour is the image's own again.
  EXPECT_EQ(ItemOf(&button->gameObject(), UiDrawKind::Image)->color, image->color);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheFrontMostReceiverTakesThePressAndOnlyIt) {
  GameObject* canvas = MakeCanvas("Canvas");
  int back = 0, front = 0, top = 0;
  MakeButton(canvas, "Back", {0, 0}, {400, 400}, &back);                            // pixels 340..740 x 760..1160
  Button* frontButton = MakeButton(canvas, "Front", {100, 0}, {200, 100}, &front);  // 540..740 x 910..1010
  engine.Step();

  // This point lies in both buttons, and the later sibling is in front. The next tap, at x 400, is
  // left of Front's edge at 540 and so reaches Back.
  Tap({640, 960});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  Tap({400, 960});
  EXPECT_EQ(back, 1);

  // Not interactable, it still covers what is behind it.
  frontButton->SetInteractable(false);
  engine.Step();
  Tap({640, 960});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 1);
  frontButton->SetInteractable(true);

  // A backdrop marked as a raycast target stops the pointer; unmarked images let it through.
  GameObject* dimmed = MakeRect(canvas, "DimmedBackground", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // The rectangle stretches over the whole canvas and was created last, so it lies in front of
  // both buttons. The first tap shows that an image is no raycast target by default.
  Image* backdrop = dimmed->AddComponent<Image>();
  engine.Step();
  Tap({640, 960});
  EXPECT_EQ(front, 2);
  backdrop->raycastTarget = true;
  engine.Step();
  // Neither tap may count: the first would have hit Front and the second Back, so the totals stay
  // at 2 and 1.
  Tap({640, 960});
  Tap({400, 960});
  EXPECT_EQ(front, 2);
  EXPECT_EQ(back, 1);
  // Left active, the backdrop would go on taking the presses meant for Front below.
  dimmed->SetActive(false);

  // Layers: a higher sorting order is in front, a lower one behind, whatever the creation order.
  GameObject* modal = MakeCanvas("ModalCanvas", 5);
  MakeButton(modal, "Top", {100, 0}, {50, 50}, &top);  // pixels 615..665 x 935..985
  engine.Step();
  // Pixel 700,1000 is outside Top but inside Front, so a canvas in front blocks only where it has
  // a receiver.
  EXPECT_EQ(ui->ReceiverAt({700, 1000}), frontButton);
  Tap({640, 960});
  EXPECT_EQ(top, 1);
  EXPECT_EQ(front, 2);
  // The order is a plain field, changed after creation; the following step must pick it up.
  modal->GetComponent<Canvas>()->sortingOrder = -1;
  engine.Step();
  Tap({640, 960});
  EXPECT_EQ(top, 1);
  EXPECT_EQ(front, 3);
}

TEST_F(ButtonTest, ClicksAtTimeScaleZeroWithTheListenersAsTheClickFoundThem) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeBox(canvas, "TapToContinue", {0, 0}, {400, 400});
  Button* button = go->AddComponent<Button>();
  int first = 0, second = 0, replacement = 0;
  // The listener empties the very list that is being called, itself included, and then adds a new
  // one. The click must therefore run over its own copy of the list, or `second` would be skipped
  // or a destroyed callback used.
  button->onClick.AddListener([&] {
    ++first;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++replacement; });
  });
  button->onClick.AddListener(Callback([&second] { ++second; }));
  // From here on scaled time stands still, so a click that waited on game time would not arrive.
  engine.time().SetTimeScale(0.0f);
  engine.Step();

  Tap({540, 960});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);  // the click began with both listeners
  EXPECT_EQ(replacement, 0);
  // Both original listeners are gone and the replacement is the one left, ready for the next tap.
  EXPECT_EQ(button->onClick.ListenerCount(), 1);
  Tap({540, 960});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(replacement, 1);

  // A cloned button starts without run-time listeners.
  GameObject* copy = scene.Instantiate(*go, &canvas->transform());
  // The original holds one listener at this moment, so zero shows that the clone did not take it
  // over.
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.ListenerCount(), 0);
}

TEST_F(ButtonTest, HiddenButtonsTakeNoPressAndAPressEndsWhenHidden) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeRect(canvas, "ReviveWindow", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  int clicks = 0;
  Button* button = MakeButton(panel, "Revive", {0, 0}, {400, 400}, &clicks);
  engine.Step();

  panel->SetActive(false);
  engine.Step();
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);

  panel->SetActive(true);
  engine.Step();
  Press({540, 960});
  EXPECT_TRUE(button->IsPressed());
  // Hidden for one step in mid-press and shown again before the release. The finger comes up over
  // a visible button, so the missing click can only come from the press having ended.
  panel->SetActive(false);
  engine.Step();
  panel->SetActive(true);
  Release();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui->PointerOwner(), nullptr);
  // A fresh press works at once, so the cancelled one leaves nothing stuck.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

// A behaviour with operations a button's content can name.
class MenuProbe : public Component, public UiCallReceiver {
 public:
  // The table pairs each name with a method, and the method's parameter decides how the text is
  // read: as a bool, a string, an int or not at all.
  bool OnUiCall(std::string_view operation, std::string_view argument) override {
    return CallUiOperation(this, operation, argument,
                           {{"EnableDisablePauseMenu", &MenuProbe::EnableDisablePauseMenu},
                            {"OnContinueButtonClick", &MenuProbe::OnContinueButtonClick},
                            {"LoadScene", &MenuProbe::LoadScene},
                            {"SetCount", &MenuProbe::SetCount}});
  }
  void EnableDisablePauseMenu(bool on) { paused = on; }
  void OnContinueButtonClick() { ++continues; }
  // The name is copied into a string because a view does not own its characters.
  void LoadScene(std::string_view name) { scene = name; }
  void SetCount(int n) { count = n; }

  bool paused = false;
  int continues = 0;
  int count = 0;
  std::string scene;
};

TEST_F(ButtonTest, DesignerWiredCallsReachTheTargetsBehaviours) {
  GameObject* manager = scene.CreateObject("UIManager");
  MenuProbe* probe = manager->AddComponent<MenuProbe>();
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeBox(canvas, "PauseButton", {0, 0}, {400, 400});
  Button* button = go->AddComponent<Button>();
  // A single target serves all four operations.
  button->onClickTargets = {manager};
  // Spaces around an argument are dropped, giving "MainMenu", and a leading plus sign is accepted,
  // giving 3.
  button->onClickOperations = {"EnableDisablePauseMenu(true)", "OnContinueButtonClick", "LoadScene( MainMenu )",
                               "SetCount(+3)"};
  engine.Step();
  Tap({540, 960});
  EXPECT_TRUE(probe->paused);
  EXPECT_EQ(probe->continues, 1);
  EXPECT_EQ(probe->scene, "MainMenu");
  EXPECT_EQ(probe->count, 3);

  // One target per operation when there are several; mistakes are warnings, the rest still runs.
  GameObject* other = scene.CreateObject("Controller");
  MenuProbe* second = other->AddComponent<MenuProbe>();
  // Targets now pair with operations by index: the first goes to manager, the second to other,
  // "Gone" meets the null entry, and "Nope" lies past the end of the list. "Bad((" has no target
  // either but is reported for its form.
  button->onClickTargets = {manager, other, nullptr};
  button->onClickOperations = {"EnableDisablePauseMenu(maybe)", "OnContinueButtonClick", "Gone", "Nope", "Bad(("};
  Tap({540, 960});
  log.Expect("'UIManager': operation 'EnableDisablePauseMenu' needs true or false as its argument (got 'maybe')");
  log.Expect("Button 'Canvas/PauseButton': the call to 'Gone' has no target object");
  log.Expect("Button 'Canvas/PauseButton': the call to 'Nope' has no target object");
  log.Expect("Button 'Canvas/PauseButton': 'Bad((' is not an operation (write Name or Name(argument))");
  // Still true from the first tap: an argument that cannot be read means the method is not called.
  EXPECT_TRUE(probe->paused);
  EXPECT_EQ(second->continues, 1);
  // The second operation went to `other`, so the manager's count stays at 1.
  EXPECT_EQ(probe->continues, 1);

  // A disabled receiver is not asked.
  probe->SetEnabled(false);
  button->onClickTargets = {manager};
  button->onClickOperations = {"OnContinueButtonClick"};
  Tap({540, 960});
  log.Expect("Button 'Canvas/PauseButton': no live behaviour on 'UIManager' handles 'OnContinueButtonClick'");
  EXPECT_EQ(probe->continues, 1);
}

}  // namespace
}  // namespace ui_test
