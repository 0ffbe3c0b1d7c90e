#pragma once
// The platform layer's face for the app: a window (or, when asked, SDL's offscreen driver) with the OpenGL
// renderer, SDL input and audio bound to an Engine. No SDL or GL in this header.
//
//   engine::PlatformOptions po;         // size, fullscreen, frame limit, screenshot file...
//   return engine::RunWindowed(engine, po);
//
// RunWindowed registers what it needs on the engine (RenderWorld and AudioSystem when missing,
// the SDL input back end unless told to keep the engine's own), runs frames until the frame or
// time limit or a quit, writes the screenshot of the last frame if asked, and unbinds everything
// before it returns. When no display or no GL context can be had it logs one line suggesting
// --headless and returns 1; it never falls back to rendering offscreen unasked.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
struct RenderStats;

struct PlatformOptions {
  std::string title = "Dropstrike";
  int width = 540;  // window size in points: portrait, phone proportions
  int height = 960;
  bool fullscreen = false;
  bool offscreen = false;  // force SDL's offscreen driver (no display needed; GL still renders)
  bool vsync = true;
  bool audio = true;
  bool sdlInput = true;        // false: keep the engine's input back end (scripted autoplay)
  bool fixedStep = false;      // frames of the engine's fixed length instead of real time
  long maxFrames = -1;         // stop after this many frames (-1: no limit)
  double maxSeconds = -1;      // stop after this much game time (unscaled; -1: no limit)
  std::string screenshotPath;  // PNG of the last frame
  // Called after every frame with its wall time in milliseconds; returning false ends the run.
  std::function<bool(double frameMs)> afterFrame;
};

class Log;

// Whether SDL finds a display to open a window on; false with the reason in *error when not.
// What the video libraries print to stderr while looking goes to the log's debug lines.
bool DisplayAvailable(Log& log, std::string* error);

// A window and renderer bound to an engine, for the app's loop, the smoke test and the benchmark.
class PlatformSession {
 public:
  // nullptr with one line in *error when no window or GL context can be had.
  static std::unique_ptr<PlatformSession> Open(Engine& engine, const PlatformOptions& options,
                                               std::string* error);
  ~PlatformSession();
  PlatformSession(const PlatformSession&) = delete;
  PlatformSession& operator=(const PlatformSession&) = delete;

  // Runs one engine frame that lasted `seconds` (rendering it) and presents it.
  void Frame(float seconds);
  // Waits until the GPU has drawn everything asked so far (for timing).
  void Finish();
  // The next Frame's picture is read back before it is presented.
  void RequestCapture();
  // The captured picture, rows top first, RGBA. False when none was captured.
  bool TakeCapture(std::vector<uint8_t>& rgba, int& width, int& height);
  // Draws the scene as the last frame left it, without running a frame, and reads it back.
  bool CaptureNow(std::vector<uint8_t>& rgba, int& width, int& height);
  // Writes the captured picture as a PNG. False (with the reason in *error) when it cannot.
  static bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                       std::string* error);

  const RenderStats& Stats() const;
  std::string VideoDriver() const;
  std::string GlDriver() const;
  bool FullscreenToggleRequested();  // F11 / Alt+Enter since the last call (SDL input only)
  void ToggleFullscreen();

 private:
  struct Impl;
  explicit PlatformSession(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The app's windowed (or offscreen) run. Returns the process exit code.
int RunWindowed(Engine& engine, const PlatformOptions& options);

// A headless run's screenshot: opens an offscreen session the size of the input's screen, draws
// the scene as the last frame left it and writes the PNG. False with one line in *error when no
// GL context can be had or the file cannot be written.
bool WriteOffscreenScreenshot(Engine& engine, const std::string& path, std::string* error);

}  // namespace engine
