#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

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

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, Log& log, std::string* error) {
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Keep the desktop compositor running and let touch and mouse stay apart.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // A display that does not answer: the offscreen driver may still render.
    const std::string first = SDL_GetError();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = "no video driver could start (" + first + ")";
      return nullptr;
    }
  }
  std::unique_ptr<Window> w(new Window());
  w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string why;
  if (!TryOpen(options, window, context, why)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "no OpenGL 3.3 context on the '" + w->driver_ + "' video driver (" + why + ")";
    return nullptr;
  }
  w->window_ = window;
  w->context_ = context;
  w->fullscreen_ = options.fullscreen;
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  log.Info("Video driver: " + w->driver_);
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
