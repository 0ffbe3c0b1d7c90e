#pragma once
// The SDL window with its OpenGL context. Internal to engine_platform (no SDL in this header).
//
// With no display, opening fails with one line ("no display (...)"): there is no silent fallback.
// SDL's offscreen video driver (EGL on Mesa), where GL rendering still works, is used only when
// asked for: `offscreen` (headless screenshots, the render tests) or SDL_VIDEODRIVER=offscreen.

#include <memory>
#include <string>

namespace engine {

class Log;

struct WindowOptions {
  std::string title = "Dropstrike";
  int width = 540;  // window size in points; portrait, phone proportions
  int height = 960;
  bool fullscreen = false;
  bool offscreen = false;  // SDL's offscreen driver: no window on screen, GL still renders
  bool vsync = true;
};

class Window {
 public:
  // Opens the window and makes its GL 3.3 core context current. Logs the video driver SDL chose.
  // On failure returns nullptr with one line in *error.
  static std::unique_ptr<Window> Open(const WindowOptions& options, Log& log, std::string* error);
  // Whether a window could be opened on a display (SDL's video starts), without opening one.
  static bool DisplayAvailable(Log& log, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Swap();
  // Framebuffer size in pixels (larger than the window size on high-DPI screens).
  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  void ToggleFullscreen();
  bool Fullscreen() const;
  const std::string& VideoDriver() const { return driver_; }
  // The SDL_Window*, for the input back end.
  void* Native() const { return window_; }

 private:
  Window() = default;
  static bool StartVideo(bool offscreen, Log& log, std::string* error);
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  std::string driver_;
  bool fullscreen_ = false;
};

}  // namespace engine
