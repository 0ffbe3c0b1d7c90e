#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/QuietStderr.h"

namespace engine {
namespace {

// Tries to make a window with a GL 3.3 core context on the current video driver.
bool TryOpen(const WindowOptions& o, SDL_Window*& window, SDL_GLContext& context, std::string& why) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                            o.height, flags);
  if (!window) {
    why = SDL_GetError();
    return false;
  }
  context = SDL_GL_CreateContext(window);
  if (!context) {
    why = SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

// Why SDL found no display, in terms of what the user can change.
std::string NoDisplayReason() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool haveX11 = x11 && *x11, haveWayland = wayland && *wayland;
  if (!haveX11 && !haveWayland) return "DISPLAY and WAYLAND_DISPLAY are not set";
  std::string why = "SDL could not open ";
  if (haveX11) why += std::string("DISPLAY=") + x11;
  if (haveX11 && haveWayland) why += " or ";
  if (haveWayland) why += std::string("WAYLAND_DISPLAY=") + wayland;
  return why;
}

}  // namespace

bool Window::StartVideo(bool offscreen, Log& log, std::string* error) {
  // A hint, so SDL_VIDEODRIVER in the environment still wins; an earlier offscreen session's
  // choice does not carry over to a window.
  if (offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // Keep the desktop compositor running and let touch and mouse stay apart.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  int started;
  {
    QuietStderr quiet(log, "video");
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    if (error) *error = std::string("no display (") + SDL_GetError() + ")";
    return false;
  }
  // SDL itself falls back to its offscreen driver when no display answers: a window nobody sees,
  // drawn as fast as the processor goes. Only a caller or SDL_VIDEODRIVER may ask for it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool askedFor = asked && std::string_view(asked).find(driver) != std::string_view::npos;
  if ((driver == "offscreen" || driver == "dummy") && !askedFor) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "no display (" + NoDisplayReason() + ")";
    return false;
  }
  return true;
}

bool Window::DisplayAvailable(Log& log, std::string* error) {
  if (!StartVideo(false, log, error)) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, Log& log, std::string* error) {
  if (!StartVideo(options.offscreen, log, error)) return nullptr;
  std::unique_ptr<Window> w(new Window());
  w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string why;
  bool opened;
  {
    QuietStderr quiet(log, "video");
    opened = TryOpen(options, window, context, why);
  }
  if (!opened) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "no OpenGL 3.3 context on the '" + w->driver_ + "' video driver (" + why + ")";
    return nullptr;
  }
  w->window_ = window;
  w->context_ = context;
  w->fullscreen_ = options.fullscreen;
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  log.Debug("Video driver: " + w->driver_);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void Window::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void Window::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::Fullscreen() const { return fullscreen_; }

}  // namespace engine
