#pragma once
// Input state for one frame, the same for every step of the frame and at time scale 0.
// A back end (SDL on the desktop and phones, a script in tests and headless runs) fills an
// InputFrame each frame; Input derives the went-down / went-up edges.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

enum class Key : uint16_t {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// What a back end reports for one frame.
struct InputFrame {
  bool pointerPressed = false;   // primary pointer (first touch, left mouse button) is down
  bool pointerWentDown = false;  // a press began this frame (also when released again already)
  bool pointerWentUp = false;    // a press ended this frame
  Vec2 pointerPosition{0.0f};    // pixels, origin top-left
  std::bitset<kKeyCount> keysHeld;
  std::bitset<kKeyCount> keysWentDown;
  Vec2 moveAxis{0.0f};          // keyboard / gamepad movement, x right, y forward, length <= 1;
                                // not a pointer: nothing here presses for it
  bool submitWentDown = false;  // Enter or a controller's A button went down this frame
  bool pauseRequested = false;  // focus lost or app sent to background
  bool quitRequested = false;
  Vec2 screenSize{1080.0f, 1920.0f};  // pixels
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills `frame` for the frame about to run. `previous` is the last frame's report.
  virtual void Poll(uint64_t frameIndex, const InputFrame& previous, InputFrame& frame) = 0;
};

// A back end driven by a function of the frame number; tests and the autoplay bot use it.
class ScriptedInput : public InputBackend {
 public:
  using Script = std::function<void(uint64_t frame, InputFrame& state)>;
  explicit ScriptedInput(Script script = {}) : script_(std::move(script)) {}
  void SetScript(Script script) { script_ = std::move(script); }
  void Poll(uint64_t frameIndex, const InputFrame& previous, InputFrame& frame) override;

 private:
  Script script_;
};

class Input {
 public:
  // Primary pointer.
  bool PointerDown() const { return frame_.pointerWentDown; }
  bool PointerHeld() const { return frame_.pointerPressed; }
  bool PointerUp() const { return frame_.pointerWentUp; }
  Vec2 PointerPosition() const { return frame_.pointerPosition; }
  Vec2 ScreenSize() const { return frame_.screenSize; }

  bool GetKeyDown(Key k) const { return frame_.keysWentDown.test(static_cast<size_t>(k)); }
  bool GetKey(Key k) const { return frame_.keysHeld.test(static_cast<size_t>(k)); }
  // Keyboard / gamepad movement. The interface folds it into the on-screen joystick right after
  // the input is read; game code steers by the joystick, not by this.
  Vec2 MoveAxis() const { return frame_.moveAxis; }
  // Enter or a controller's A button went down: the interface clicks the focused button with it.
  bool SubmitDown() const { return frame_.submitWentDown; }
  bool PauseRequested() const { return frame_.pauseRequested; }
  bool QuitRequested() const { return frame_.quitRequested; }

  const InputFrame& Frame() const { return frame_; }

  void SetBackend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }
  InputBackend* Backend() const { return backend_.get(); }
  // Called by the engine at the start of each frame.
  void BeginFrame(uint64_t frameIndex);

 private:
  std::unique_ptr<InputBackend> backend_;
  InputFrame frame_;
};

}  // namespace engine
