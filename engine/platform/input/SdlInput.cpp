/*
 * Gathers SDL events into one InputFrame per frame. Poll refreshes the window sizes, feeds each
 * queued event to HandleEvent, which only updates members, and then has Report copy those members
 * into the frame and clear the ones that last a single frame. Mouse and touch share one pointer in
 * drawable pixels, and whichever is pressed first keeps it until release. Resize and full-screen
 * requests stay out of the frame and wait for TakeResize and TakeFullscreenToggle.
 */
#include "engine/platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

// Letters, digits and function keys are mapped by distance from the first of their run, so Key
// must list each run in order and without gaps: SDLK_c becomes Key::A + 2. Keys not handled give
// Key::None.
Key KeyFromSdl(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::None;
  }
}

SdlInput::SdlInput(void* window) : window_(window) {
  // Controllers announce themselves as events once their subsystem runs (real windows only:
  // tests feed synthetic events and need no devices).
  if (window_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controllersInit_ = true;
}

// Controllers are closed before their subsystem stops. Entries made from bare axis events hold no
// controller and are skipped, and the subsystem is stopped only if the constructor started it.
SdlInput::~SdlInput() {
  for (auto& s : sticks_)
    if (s.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(s.controller));
  if (controllersInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The minimum of 1 keeps ToPixels from dividing by zero when a size is reported as 0.
void SdlInput::SetSizes(Vec2 windowPoints, Vec2 drawablePixels) {
  windowSize_ = glm::max(windowPoints, Vec2(1.0f));
  drawableSize_ = glm::max(drawablePixels, Vec2(1.0f));
}

// Mouse events arrive in window points, which differ from pixels on high-density screens: with an
// 800 point window and 1600 pixels, x 100 becomes 200.
Vec2 SdlInput::ToPixels(float x, float y) const { return Vec2(x, y) * (drawableSize_ / windowSize_); }

// Lets go of keys and sticks as well as the pointer. pointerWasPressed_ is left as it is, so the
// next Report still announces the release of a press it had reported.
void SdlInput::ReleasePointer() {
  mouseDown_ = false;
  touchDown_ = false;
  pressBegan_ = false;
  moveLeft_ = moveRight_ = moveUp_ = moveDown_ = false;
  for (auto& s : sticks_) s.x = s.y = 0.0f;
  held_.reset();  // key-ups may never come while another window has the keyboard
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      pause_ = true;
      ReleasePointer();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          pause_ = true;
          ReleasePointer();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          resized_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also sends mouse events imitating touches. The finger events below already cover
      // those, so they are dropped here, or one tap would be handled twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (!touchDown_) {
        mouseDown_ = true;
        pressBegan_ = true;
        pointer_ = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouseDown_) pointer_ = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mouseDown_ = false;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || touchDown_) break;
      pointer_ = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_FINGERDOWN:
      // The first finger owns the pointer until it lifts; others are ignored meanwhile. Finger
      // coordinates run from 0 to 1 across the window, hence the scaling by the drawable size and
      // not by ToPixels.
      if (!touchDown_ && !mouseDown_) {
        touchDown_ = true;
        pressBegan_ = true;
        touchFinger_ = e.tfinger.fingerId;
        pointer_ = Vec2(e.tfinger.x, e.tfinger.y) * drawableSize_;
      }
      break;
    case SDL_FINGERMOTION:
      if (touchDown_ && e.tfinger.fingerId == touchFinger_)
        pointer_ = Vec2(e.tfinger.x, e.tfinger.y) * drawableSize_;
      break;
    case SDL_FINGERUP:
      if (touchDown_ && e.tfinger.fingerId == touchFinger_) {
        pointer_ = Vec2(e.tfinger.x, e.tfinger.y) * drawableSize_;
        // pressBegan_ stays set, so a tap shorter than a frame still reaches Report.
        touchDown_ = false;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Movement goes by scancode, the key's physical place, so the WASD block keeps its shape on
      // other keyboard layouts. The checks further down go by the character on the key.
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_UP:
          moveUp_ = down;
          break;
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_DOWN:
          moveDown_ = down;
          break;
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_LEFT:
          moveLeft_ = down;
          break;
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_RIGHT:
          moveRight_ = down;
          break;
        default:
          break;
      }
      // Return with Alt is left out because it switches full screen below, and repeats are left
      // out so that holding the key submits once.
      if (down && !e.key.repeat && !(e.key.keysym.mod & KMOD_ALT) &&
          (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
        submit_ = true;
      if (down && !e.key.repeat &&
          (e.key.keysym.sym == SDLK_F11 ||
           (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
        fullscreenToggle_ = true;
      const Key k = KeyFromSdl(e.key.keysym.sym);
      if (k == Key::None) break;
      const size_t bit = static_cast<size_t>(k);
      if (down) {
        // Kept apart from held_ so that a key pressed and released between two reports still shows
        // as having gone down.
        if (!e.key.repeat && !held_.test(bit)) wentDownKeys_.set(bit);
        held_.set(bit);
      } else {
        held_.reset(bit);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event SDL gives a device index, while the removal and axis events carry an
      // instance id. The id is therefore asked for and stored below, so those events can find
      // their entry.
      SDL_GameController* c = controllersInit_ ? SDL_GameControllerOpen(e.cdevice.which) : nullptr;
      if (c) {
        StickState s;
        s.controller = c;
        s.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        sticks_.push_back(s);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < sticks_.size(); ++i)
        if (sticks_[i].id == e.cdevice.which) {
          if (sticks_[i].controller)
            SDL_GameControllerClose(static_cast<SDL_GameController*>(sticks_[i].controller));
          sticks_.erase(sticks_.begin() + static_cast<long>(i));
          break;
        }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) submit_ = true;
      break;
    case SDL_CONTROLLERAXISMOTION: {
      auto it = std::find_if(sticks_.begin(), sticks_.end(),
                             [&](const StickState& s) { return s.id == e.caxis.which; });
      if (it == sticks_.end()) {
        // Synthetic events (and controllers opened elsewhere) still count.
        sticks_.push_back(StickState{e.caxis.which, nullptr, 0.0f, 0.0f});
        // push_back may move the storage and invalidate the iterator, so it is taken again.
        it = sticks_.end() - 1;
      }
      // The raw range is -32768 to 32767, so the lowest value would fall just under -1 without the
      // clamp.
      const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->x = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->y = v;
      break;
    }
    default:
      break;
  }
}

// Opposite keys cancel out. A diagonal such as (1, 1) has length 1.41 and is shortened to about
// (0.71, 0.71), so it is no faster than a straight line.
Vec2 SdlInput::KeyboardAxis() const {
  Vec2 a((moveRight_ ? 1.0f : 0.0f) - (moveLeft_ ? 1.0f : 0.0f),
         (moveUp_ ? 1.0f : 0.0f) - (moveDown_ ? 1.0f : 0.0f));
  const float len = glm::length(a);
  return len > 1.0f ? a / len : a;
}

Vec2 SdlInput::StickAxis() const {
  // The most deflected stick wins; the dead zone is cut out and the rest rescaled to 0..1.
  Vec2 best(0.0f);
  for (const auto& s : sticks_) {
    const Vec2 v(s.x, -s.y);  // SDL's y grows downward; forward is up
    if (glm::length(v) > glm::length(best)) best = v;
  }
  const float len = glm::length(best);
  // Also catches a length of zero before the division below. The rescaling lets the output start
  // from 0 at the edge of the dead zone: if the zone were 0.2, a deflection of 0.6 would give 0.5.
  if (len <= kStickDeadZone) return Vec2(0.0f);
  const float scaled = std::min(1.0f, (len - kStickDeadZone) / (1.0f - kStickDeadZone));
  return best / len * scaled;
}

void SdlInput::Report(InputFrame& frame) {
  Vec2 axis = KeyboardAxis();
  // The keyboard takes precedence; the sticks count only when the keys add up to nothing.
  if (glm::length(axis) < 1e-6f) axis = StickAxis();
  // A press that began and ended between two reports still shows: held for this frame, up on
  // the next.
  const bool pressed = mouseDown_ || touchDown_ || pressBegan_;
  pressBegan_ = false;
  // Both edges compare with the state of the previous report, so pointerWasPressed_ may be updated
  // only after them.
  wentDown_ = pressed && !pointerWasPressed_;
  wentUp_ = !pressed && pointerWasPressed_;
  frame.pointerPressed = pressed;
  frame.pointerWentDown = wentDown_;
  frame.pointerWentUp = wentUp_;
  frame.pointerPosition = pointer_;
  frame.moveAxis = axis;
  frame.keysHeld = held_;
  frame.keysWentDown = wentDownKeys_;
  frame.submitWentDown = submit_;
  submit_ = false;
  frame.pauseRequested = pause_;
  // Unlike the pause and submit flags, this one is not cleared, so a quit request stays visible in
  // every later frame.
  frame.quitRequested = quit_;
  frame.screenSize = drawableSize_;
  pointerWasPressed_ = pressed;
  wentDownKeys_.reset();
  pause_ = false;
}

// Sizes are read before the events because pointer positions are converted with them. Without a
// window, the sizes last given to SetSizes stay in force.
void SdlInput::Poll(uint64_t /*frameIndex*/, const InputFrame& /*previous*/, InputFrame& frame) {
  if (window_) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &dw, &dh);
    SetSizes(Vec2(ww, wh), Vec2(dw, dh));
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  Report(frame);
}

// Reading clears the request, so each is served once, and several made between two calls count as
// one.
bool SdlInput::TakeFullscreenToggle() {
  const bool t = fullscreenToggle_;
  fullscreenToggle_ = false;
  return t;
}

// Works the same way: the many size events of one drag collapse into a single true.
bool SdlInput::TakeResize() {
  const bool r = resized_;
  resized_ = false;
  return r;
}

}  // namespace engine
