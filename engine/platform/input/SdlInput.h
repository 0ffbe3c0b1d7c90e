#pragma once
// The SDL input back end: fills the engine's InputFrame from SDL events.
//
// - Primary pointer: the left mouse button, or the first finger to touch (the pointer follows
//   that finger until it lifts; later fingers are ignored).
// - Keys: key-down of the developer keys (layout keycodes).
// - Movement: WASD / arrow keys (physical positions) and a game controller's left stick feed the
//   move axis. They are not a pointer: the back end reports the devices as they are, and the
//   interface folds the axis into the on-screen joystick.
// - Submit: Enter (not Alt+Enter) or a controller's A button; the interface clicks the focused
//   button of a live FocusGroup with it.
// - Focus loss, minimising and the app going to the background raise "pause requested" for
//   the frame and release the pointer.
// - F11 or Alt+Enter ask the window for fullscreen; the window's size feeds the screen size.
//
// SDL stays out of this header: events are passed as the opaque SDL_Event.

#include <cstdint>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class SdlInput : public InputBackend {
 public:
  // window: the SDL_Window* whose events count (nullptr: any), for sizes and focus.
  explicit SdlInput(void* window = nullptr);
  ~SdlInput() override;

  // Drains SDL's queue through HandleEvent, then reports the frame.
  void Poll(uint64_t frameIndex, const InputFrame& previous, InputFrame& frame) override;

  // One event; tests push synthetic ones here directly.
  void HandleEvent(const SDL_Event& event);
  // Reports the frame from the events handled since the last report (no SDL queue access).
  void Report(InputFrame& frame);

  // Sizes for turning window coordinates into pixels: the window in points, the drawable in
  // pixels. Updated from the window on each Poll; tests set them.
  void SetSizes(Vec2 windowPoints, Vec2 drawablePixels);

  // True once after F11 / Alt+Enter.
  bool TakeFullscreenToggle();
  // True once after the window changed size.
  bool TakeResize();

  // Dead zone of the controller stick, as a fraction of full deflection.
  static constexpr float kStickDeadZone = 0.2f;

 private:
  Vec2 ToPixels(float x, float y) const;
  void ReleasePointer();
  Vec2 KeyboardAxis() const;
  Vec2 StickAxis() const;

  void* window_;
  Vec2 windowSize_{540.0f, 960.0f};
  Vec2 drawableSize_{540.0f, 960.0f};

  bool mouseDown_ = false;
  bool touchDown_ = false;
  int64_t touchFinger_ = 0;
  bool pointerWasPressed_ = false;  // as last reported
  bool pressBegan_ = false;         // a press began since the last report
  bool wentDown_ = false;
  bool wentUp_ = false;
  Vec2 pointer_{0.0f};

  bool moveLeft_ = false, moveRight_ = false, moveUp_ = false, moveDown_ = false;
  struct StickState {
    int32_t id = -1;
    void* controller = nullptr;  // SDL_GameController*
    float x = 0.0f, y = 0.0f;    // -1..1, y down as SDL reports it
  };
  std::vector<StickState> sticks_;

  std::bitset<kKeyCount> held_;
  std::bitset<kKeyCount> wentDownKeys_;
  bool submit_ = false;  // Enter (without Alt) or a controller's A button since the last report
  bool pause_ = false;
  bool quit_ = false;
  bool fullscreenToggle_ = false;
  bool resized_ = false;
  bool controllersInit_ = false;
};

// The engine key for an SDL keycode (SDL_Keycode), or Key::None.
Key KeyFromSdl(int32_t keycode);

}  // namespace engine
