// The SDL input back end, fed synthetic SDL events: mouse and first-finger touch become the
// pointer, WASD / arrows and a controller's stick the move axis (never the pointer, so a key never
// clicks a button); focus loss asks for a pause.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/platform/input/SdlInput.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::InputFrame;
using engine::Key;
using engine::SdlInput;
using engine::Vec2;

// Builds a left-button event in window coordinates. Passing SDL_TOUCH_MOUSEID as which marks it as
// a mouse event that SDL made up from a touch, and the zero initialisation leaves the other fields
// quiet.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// Unlike mouse events, SDL's finger events carry positions from 0 to 1 across the window, so the
// tests pass fractions here.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// Real key events carry both the physical scancode and the layout's keycode, so both are filled in
// and a test need not know which one a feature reads. Modifiers stay empty unless the test sets
// them afterwards.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// SDL reports stick positions from -32768 to 32767, with up negative on the Y axis.
SDL_Event Axis(Uint8 axis, Sint16 value, SDL_JoystickID which = 3) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Each test gets a new SdlInput, so held keys and pointers carry over between Feed calls but not
// between tests.
class SdlInputTest : public ::testing::Test {
 protected:
  // Window units and pixels differ by a factor of 2, so a position that was not converted shows up
  // as half of what is expected.
  SdlInputTest() { input.SetSizes(Vec2(540, 960), Vec2(1080, 1920)); }  // a high-DPI screen
  // One call plays one frame: first the events, then one report. Calling it again is the next
  // frame on the same device state, and an empty list is a frame in which nothing happened.
  InputFrame Feed(std::vector<SDL_Event> events) {
    for (const auto& e : events) input.HandleEvent(e);
    // The report goes into a new frame, so nothing seen in the result can be left over from the
    // previous one.
    InputFrame f;
    input.Report(f);
    return f;
  }
  SdlInput input;
};

TEST_F(SdlInputTest, MouseIsThePrimaryPointerInPixels) {
  InputFrame f = Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)});
  EXPECT_TRUE(f.pointerPressed);
  EXPECT_TRUE(f.pointerWentDown);
  EXPECT_EQ(f.pointerPosition, Vec2(200, 400));
  EXPECT_EQ(f.screenSize, Vec2(1080, 1920));

  f = Feed({MouseMove(150, 250)});
  EXPECT_TRUE(f.pointerPressed);
  // Going down is an edge that belongs to the frame of the press. While dragging, the pointer
  // stays pressed without it.
  EXPECT_FALSE(f.pointerWentDown);
  EXPECT_EQ(f.pointerPosition, Vec2(300, 500));

  f = Feed({MouseButton(SDL_MOUSEBUTTONUP, 160, 260)});
  EXPECT_FALSE(f.pointerPressed);
  EXPECT_TRUE(f.pointerWentUp);
  // The release carries its own position, 160 * 2 by 260 * 2, and it is taken even though no
  // motion event came before it.
  EXPECT_EQ(f.pointerPosition, Vec2(320, 520));
}

TEST_F(SdlInputTest, FirstFingerIsThePointerAndLaterFingersAreIgnored) {
  InputFrame f = Feed({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)});
  EXPECT_TRUE(f.pointerWentDown);
  // Fractions are scaled by the pixel size: 0.5 * 1080 = 540 and 0.25 * 1920 = 480.
  EXPECT_EQ(f.pointerPosition, Vec2(540, 480));

  // A second finger, and the mouse events SDL may synthesise from touches, change nothing.
  f = Feed({Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f),
            MouseMove(10, 10, SDL_TOUCH_MOUSEID), MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID)});
  // The synthesised button release would end the press if it were taken for a real mouse, so this
  // depends on filtering by the event's which.
  EXPECT_TRUE(f.pointerPressed);
  EXPECT_EQ(f.pointerPosition, Vec2(540, 480));

  f = Feed({Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f), Finger(SDL_FINGERUP, 8, 0.8f, 0.8f)});
  EXPECT_TRUE(f.pointerPressed);
  // The pointer follows the finger with id 7 to 0.25 * 1080 = 270 and 0.5 * 1920 = 960. Lifting
  // finger 8 does not release it, because the id that started the press is the one that ends it.
  EXPECT_EQ(f.pointerPosition, Vec2(270, 960));

  f = Feed({Finger(SDL_FINGERUP, 7, 0.25f, 0.5f)});
  EXPECT_FALSE(f.pointerPressed);
  EXPECT_TRUE(f.pointerWentUp);
}

// A press and release within one frame would cancel out if just the final state were reported. The
// press is shown first and the release is held back for the next report.
TEST_F(SdlInputTest, AClickBetweenTwoFramesStillShows) {
  InputFrame f = Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), MouseButton(SDL_MOUSEBUTTONUP, 10, 10)});
  EXPECT_TRUE(f.pointerWentDown);
  EXPECT_TRUE(f.pointerPressed);
  // No new events arrive here, so the release seen in this frame must have been kept from the last
  // one.
  f = Feed({});
  EXPECT_TRUE(f.pointerWentUp);
  EXPECT_FALSE(f.pointerPressed);
}

// Keyboard and stick feed the same move axis, and neither holds the pointer.
struct AxisCase {
  // The name becomes the suffix of the test's name, so it has to be unique within the table and
  // made of letters, digits or underscores.
  const char* name;
  std::vector<SDL_Event> events;
  Vec2 axis;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct. It therefore has to stay in the struct's namespace.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class MovementAxis : public SdlInputTest, public ::testing::WithParamInterface<AxisCase> {};

// The same check runs for keys and for the stick, since both end up in moveAxis with y pointing
// up. The tolerance covers the stick's integer steps.
TEST_P(MovementAxis, BecomesTheJoystickAxis) {
  const InputFrame f = Feed(GetParam().events);
  EXPECT_NEAR(f.moveAxis.x, GetParam().axis.x, 1e-3f);
  EXPECT_NEAR(f.moveAxis.y, GetParam().axis.y, 1e-3f);
  // The devices as they are: movement is no pointer (the interface folds it into the joystick).
  EXPECT_FALSE(f.pointerPressed);
  EXPECT_FALSE(f.pointerWentDown);
}

// One over the square root of two: two keys together give an axis of length 1, so walking
// diagonally is no faster than walking straight.
const float kDiag = 0.70710678f;
const float kStickFull = 1.0f;
// The stick rows fit a dead zone of a fifth of the travel with the rest stretched back to the full
// range. 5000 / 32767 is about 0.15 and gives 0, while 19660 / 32767 is about 0.6 and gives (0.6 -
// 0.2) / (1 - 0.2) = 0.5. StickUp also shows SDL's negative Y turned into a positive axis.
INSTANTIATE_TEST_SUITE_P(
    Sources, MovementAxis,
    ::testing::Values(AxisCase{"W", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w)}, {0, 1}},
                      AxisCase{"A", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a)}, {-1, 0}},
                      AxisCase{"S", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_S, SDLK_s)}, {0, -1}},
                      AxisCase{"D", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d)}, {1, 0}},
                      AxisCase{"UpArrow", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP)}, {0, 1}},
                      AxisCase{"LeftArrow", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT)}, {-1, 0}},
                      AxisCase{"WPlusD",
                               {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w),
                                KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d)},
                               {kDiag, kDiag}},
                      AxisCase{"WThenReleased",
                               {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w),
                                KeyEvent(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w)},
                               {0, 0}},
                      AxisCase{"StickUp", {Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767)}, {0, kStickFull}},
                      AxisCase{"StickRight", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)}, {kStickFull, 0}},
                      AxisCase{"StickInDeadZone", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 5000)}, {0, 0}},
                      AxisCase{"StickHalfway", {Axis(SDL_CONTROLLER_AXIS_LEFTX, -19660)}, {-0.5f, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

// A held key has two separate facts, held and went down. Auto-repeat events keep the first true
// without raising the second again, or holding a key would trigger its action over and over.
TEST_F(SdlInputTest, KeysGoDownOnceAndRepeatsDoNotCount) {
  InputFrame f = Feed({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_K, SDLK_k)});
  EXPECT_TRUE(f.keysWentDown.test(static_cast<size_t>(Key::K)));
  EXPECT_TRUE(f.keysHeld.test(static_cast<size_t>(Key::K)));
  f = Feed({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_K, SDLK_k, true)});
  EXPECT_FALSE(f.keysWentDown.test(static_cast<size_t>(Key::K)));
  EXPECT_TRUE(f.keysHeld.test(static_cast<size_t>(Key::K)));
  f = Feed({KeyEvent(SDL_KEYUP, SDL_SCANCODE_K, SDLK_k)});
  EXPECT_FALSE(f.keysHeld.test(static_cast<size_t>(Key::K)));
  EXPECT_EQ(engine::KeyFromSdl(SDLK_1), Key::Num1);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_F12), Key::F12);
  // A key without a counterpart in Key maps to None rather than to a neighbouring value.
  EXPECT_EQ(engine::KeyFromSdl(SDLK_CAPSLOCK), Key::None);
}

TEST_F(SdlInputTest, EnterAndTheControllersAButtonSubmitForOneFrameAltEnterDoesNot) {
  SDL_Event a{};
  a.type = SDL_CONTROLLERBUTTONDOWN;
  a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  SDL_Event b = a;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  SDL_Event altEnter = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  // Alt is carried in the event's own modifier field, so no separate Alt key press has to be fed.
  altEnter.key.keysym.mod = KMOD_LALT;
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    bool submit;
  } cases[] = {{"Enter", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN)}, true},
               {"KeypadEnter", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, true},
               {"EnterRepeat", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, true)}, false},
               {"AltEnter", {altEnter}, false},
               {"ButtonA", {a}, true},
               {"ButtonB", {b}, false}};
  // The cases share one SdlInput and never release their keys. Submit must therefore come from the
  // down event itself and not from Enter being held, which the empty frame after each case
  // confirms.
  for (const auto& c : cases) {
    EXPECT_EQ(Feed(c.events).submitWentDown, c.submit) << c.name;
    EXPECT_FALSE(Feed({}).submitWentDown) << c.name;
  }
}

TEST_F(SdlInputTest, FocusLossAndBackgroundAskForAPauseAndReleaseThePointer) {
  // SDL_Event is a union whose first member is the type, so braces with one value are enough for
  // events that carry nothing else.
  for (SDL_Event lost : {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
                         SDL_Event{SDL_APP_WILLENTERBACKGROUND}, SDL_Event{SDL_APP_DIDENTERBACKGROUND}}) {
    // A press and a movement key are put down first, so that there is something for the loss of
    // focus to let go. Their real release events would go to another window and never arrive here.
    Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w)});
    InputFrame f = Feed({lost});
    EXPECT_TRUE(f.pauseRequested) << lost.type;
    EXPECT_FALSE(f.pointerPressed);
    // W was never released by an event, so a zero axis shows that the held keys were dropped along
    // with the pointer.
    EXPECT_EQ(f.moveAxis, Vec2(0.0f));
    f = Feed({});
    EXPECT_FALSE(f.pauseRequested) << "the request lasts one frame";
  }
  EXPECT_TRUE(Feed({SDL_Event{SDL_QUIT}}).quitRequested);
}

TEST_F(SdlInputTest, FullscreenKeysAndResizesAreReportedOnce) {
  SDL_Event altEnter = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  altEnter.key.keysym.mod = KMOD_LALT;
  // Alt+Enter and the resize arrive in one frame but are kept as two separate requests, outside
  // the InputFrame.
  Feed({altEnter, WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)});
  EXPECT_TRUE(input.TakeFullscreenToggle());
  // Taking a request also clears it, so a second call says no until another key press comes.
  EXPECT_FALSE(input.TakeFullscreenToggle());
  EXPECT_TRUE(input.TakeResize());
  Feed({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11)});
  EXPECT_TRUE(input.TakeFullscreenToggle());
}

// The whole path: events pushed on SDL's queue reach the engine's Input in its input phase.
TEST(SdlInputEngine, QueuedEventsReachTheEngineInput) {
  // Events can be pushed on SDL's queue only once its event subsystem is running.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  engine::EngineOptions eo;
  eo.echoLog = false;
  engine::Engine engine(eo);
  auto backend = std::make_unique<SdlInput>();
  // The sizes are set before the move, because afterwards the engine owns the back end and the
  // local pointer is empty. Equal sizes keep window units and pixels the same.
  backend->SetSizes(Vec2(540, 960), Vec2(540, 960));
  engine.input().SetBackend(std::move(backend));

  SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 40, 50);
  // SDL copies the event into its queue, so the local variable need not outlive the call.
  SDL_PushEvent(&down);
  engine.Step(1);
  EXPECT_TRUE(engine.input().PointerDown());
  EXPECT_EQ(engine.input().PointerPosition(), Vec2(40, 50));

  SDL_Event up = MouseButton(SDL_MOUSEBUTTONUP, 40, 50);
  SDL_Event key = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d);
  SDL_PushEvent(&up);
  SDL_PushEvent(&key);
  // Both queued events are handled in this one step, so the release and the key press appear in
  // the same frame.
  engine.Step(1);
  // The mouse let go; D steers right through the move axis and is no pointer.
  EXPECT_FALSE(engine.input().PointerHeld());
  EXPECT_TRUE(engine.input().PointerUp());
  EXPECT_EQ(engine.input().MoveAxis(), Vec2(1, 0));
  EXPECT_TRUE(engine.input().GetKeyDown(Key::D));

  SDL_Event focus = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_PushEvent(&focus);
  engine.Step(1);
  EXPECT_TRUE(engine.input().PauseRequested());
  EXPECT_FALSE(engine.input().PointerHeld());
  // The back end is dropped while SDL is still running. The engine itself lives to the end of the
  // scope, after SDL_Quit.
  engine.input().SetBackend(nullptr);
  SDL_Quit();
}

// The desktop menu's case: the mouse rests over START while the player taps the movement keys.
// Keys are not a pointer, so no key ever presses or clicks what lies under the mouse.
TEST(SdlInputEngine, AMovementKeyNeverClicksTheButtonUnderTheMouse) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  engine::EngineOptions eo;
  eo.echoLog = false;
  engine::Engine engine(eo);
  testing_support::LogCapture log(engine.log());
  auto backend = std::make_unique<SdlInput>();
  backend->SetSizes(Vec2(1080, 1920), Vec2(1080, 1920));
  engine.input().SetBackend(std::move(backend));
  engine::UiSystem& ui = engine.AddSystem<engine::UiSystem>(engine);
  engine::GameObject* canvas = engine.scene().CreateObject("MenuCanvas");
  canvas->AddComponent<engine::Canvas>();
  // The button gets its components between BeginBuild and EndBuild, and EndBuild then places it
  // under the canvas.
  engine::GameObject* start = engine.scene().BeginBuild("StartButton");
  auto* rect = start->AddComponent<engine::RectTransform>();
  // Both anchors at the centre make the size delta the full size. On a 1080 x 1920 screen the
  // button is centred on (540, 960), exactly where the mouse will rest.
  rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
  rect->SetSizeDelta(Vec2(400, 400));  // pixels 340..740 x 760..1160
  start->AddComponent<engine::Image>();
  int clicks = 0;
  start->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  engine.scene().EndBuild(*start, &canvas->transform());
  SDL_Event rest = MouseMove(540, 960);
  SDL_PushEvent(&rest);
  // The mouse must already be over the button before any key is pressed, otherwise a key that did
  // act as a pointer would miss it and go unnoticed.
  engine.Step(2);

  const struct {
    SDL_Scancode code;
    SDL_Keycode sym;
  } keys[] = {{SDL_SCANCODE_W, SDLK_w}, {SDL_SCANCODE_A, SDLK_a},   {SDL_SCANCODE_S, SDLK_s},
              {SDL_SCANCODE_D, SDLK_d}, {SDL_SCANCODE_UP, SDLK_UP}, {SDL_SCANCODE_LEFT, SDLK_LEFT}};
  for (const auto& k : keys) {
    SDL_Event down = KeyEvent(SDL_KEYDOWN, k.code, k.sym);
    SDL_PushEvent(&down);
    engine.Step(1);
    EXPECT_FALSE(engine.input().PointerHeld()) << k.sym;
    // No owner means the interface never began a press. This catches a false press at once, even
    // if it would not have ended in a click.
    EXPECT_EQ(ui.PointerOwner(), nullptr) << k.sym;
    engine.Step(2);
    SDL_Event up = KeyEvent(SDL_KEYUP, k.code, k.sym);
    SDL_PushEvent(&up);
    engine.Step(2);
  }
  // A tap and a key down and up between two frames: still no click.
  SDL_Event down = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
  SDL_Event up = KeyEvent(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w);
  SDL_PushEvent(&down);
  SDL_PushEvent(&up);
  // Three steps leave time for a release that is held back to the next frame, as happens with a
  // quick mouse click.
  engine.Step(3);
  EXPECT_EQ(clicks, 0);

  // The mouse itself still clicks it.
  SDL_Event press = MouseButton(SDL_MOUSEBUTTONDOWN, 540, 960);
  SDL_PushEvent(&press);
  engine.Step(1);
  SDL_Event release = MouseButton(SDL_MOUSEBUTTONUP, 540, 960);
  SDL_PushEvent(&release);
  engine.Step(1);
  // This is the counter-check: the same spot does take a click, so the zero above is not just a
  // button that could not be reached. Exactly one click also rules out a late one from the keys.
  EXPECT_EQ(clicks, 1);
  engine.input().SetBackend(nullptr);
  SDL_Quit();
}

}  // namespace
