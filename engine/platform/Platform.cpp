/*
 * Puts a window, an OpenGL renderer and optionally sound and SDL input on an existing engine, and
 * runs its frames. A session owns the window, renderer and audio device but only borrows the
 * engine, whose render system holds plain pointers to the first two until the session's destructor
 * unbinds them. Each frame drains events if no SDL input does, runs the engine, then swaps the
 * window. Pictures are requested before a render and taken after it. The windowed game loop and
 * the offscreen screenshot are both built on such a session.
 */
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/platform/RenderSystem.h"
#include "engine/platform/Window.h"
#include "engine/platform/audio/AudioDevice.h"
#include "engine/platform/input/SdlInput.h"
#include "engine/platform/render/Renderer.h"

namespace engine {

struct PlatformSession::Impl {
  Engine* engine = nullptr;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<AudioDevice> audio;
  RenderSystem* renderSystem = nullptr;
  SdlInput* input = nullptr;  // owned by the engine's Input while the session lives
};

// Returns null and fills error, if given, when the window or the renderer cannot start. Both are
// tried before any system is added, so a failed call leaves the engine's systems as they were.
std::unique_ptr<PlatformSession> PlatformSession::Open(Engine& engine, const PlatformOptions& options,
                                                       std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->engine = &engine;
  WindowOptions wo;
  wo.title = options.title;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  wo.offscreen = options.offscreen;
  wo.vsync = options.vsync;
  std::string why;
  impl->window = Window::Open(wo, engine.log(), &why);
  if (!impl->window) {
    if (error) *error = why;
    return nullptr;
  }
  RendererOptions ro;
  impl->renderer = Renderer::Create(ro, &why);
  if (!impl->renderer) {
    if (error) *error = "the renderer cannot start: " + why;
    return nullptr;
  }
  engine.log().Debug("OpenGL: " + impl->renderer->DriverDescription());

  engine.AddSystem<RenderWorld>(engine);
  AudioSystem& audio = engine.AddSystem<AudioSystem>(engine);
  // Sound is optional: the AudioSystem is added either way, and the result of opening the device
  // is not a reason to fail.
  if (options.audio) impl->audio = AudioDevice::Open(audio, engine.log());

  impl->renderSystem = &engine.AddSystem<RenderSystem>(engine);
  impl->renderSystem->Bind(impl->renderer.get(), impl->window.get());

  if (options.sdlInput) {
    auto input = std::make_unique<SdlInput>(impl->window->Native());
    // The plain pointer is taken before the move, which empties the local unique_ptr. The session
    // needs it later for the fullscreen toggle and to recognise its own backend.
    impl->input = input.get();
    engine.input().SetBackend(std::move(input));
  } else {
    // Someone has to drain SDL's queue or the window stops answering.
    SDL_PumpEvents();
  }
  return std::unique_ptr<PlatformSession>(new PlatformSession(std::move(impl)));
}

PlatformSession::PlatformSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PlatformSession::~PlatformSession() {
  // The engine outlives the session: leave nothing behind that points at the window.
  if (impl_->input && impl_->engine->input().Backend() == impl_->input)
    impl_->engine->input().SetBackend(nullptr);
  impl_->renderSystem->Bind(nullptr, nullptr);
  impl_->audio.reset();
  // The renderer goes before the window, because releasing OpenGL objects needs the window's
  // context.
  impl_->renderer.reset();
  impl_->window.reset();
}

// Runs one engine frame of the given length and shows it. The fullscreen switch waits until after
// the swap, so it falls between two frames.
void PlatformSession::Frame(float seconds) {
  if (!impl_->input) {
    // Scripted input: still keep the window responsive.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) impl_->engine->RequestQuit();
    }
  }
  impl_->engine->RunFrame(seconds);
  impl_->window->Swap();
  if (FullscreenToggleRequested()) ToggleFullscreen();
}

void PlatformSession::Finish() { impl_->renderer->Finish(); }

void PlatformSession::RequestCapture() { impl_->renderSystem->RequestCapture(); }

bool PlatformSession::TakeCapture(std::vector<uint8_t>& rgba, int& width, int& height) {
  return impl_->renderSystem->TakeCapture(rgba, width, height);
}

bool PlatformSession::WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                               int height, std::string* error) {
  return engine::WritePng(path, rgba, width, height, error);
}

// Draws the engine's present state once without running a frame, so game time does not advance,
// and does not swap the window. The request must come before Render, which fills the capture.
bool PlatformSession::CaptureNow(std::vector<uint8_t>& rgba, int& width, int& height) {
  impl_->renderSystem->RequestCapture();
  impl_->renderSystem->Render();
  return impl_->renderSystem->TakeCapture(rgba, width, height);
}

const RenderStats& PlatformSession::Stats() const { return impl_->renderSystem->Stats(); }

std::string PlatformSession::VideoDriver() const { return impl_->window->VideoDriver(); }

std::string PlatformSession::GlDriver() const { return impl_->renderer->DriverDescription(); }

bool PlatformSession::FullscreenToggleRequested() {
  return impl_->input && impl_->input->TakeFullscreenToggle();
}

void PlatformSession::ToggleFullscreen() { impl_->window->ToggleFullscreen(); }

bool DisplayAvailable(Log& log, std::string* error) { return Window::DisplayAvailable(log, error); }

// Opens a temporary session without sound, SDL input or vsync, draws one picture and closes the
// session again on every return path. The systems it added to the engine are not removed here.
bool WriteOffscreenScreenshot(Engine& engine, const std::string& path, std::string* error) {
  PlatformOptions po;
  po.offscreen = true;
  po.audio = false;
  po.sdlInput = false;
  po.vsync = false;
  // The interface was laid out for the input's screen: draw it at that size.
  const Vec2 screen = engine.input().ScreenSize();
  po.width = static_cast<int>(screen.x);
  po.height = static_cast<int>(screen.y);
  std::string why;
  auto session = PlatformSession::Open(engine, po, &why);
  if (!session) {
    if (error) *error = "no offscreen OpenGL to draw it (" + why + ")";
    return false;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!session->CaptureNow(rgba, w, h)) {
    if (error) *error = "the frame could not be read back";
    return false;
  }
  return PlatformSession::WritePng(path, rgba, w, h, error);
}

// Returns 1 if the session cannot open or a wanted screenshot cannot be written, otherwise 0. The
// run ends on a quit request, a frame or time limit, or an afterFrame that returns false.
int RunWindowed(Engine& engine, const PlatformOptions& options) {
  std::string error;
  auto session = PlatformSession::Open(engine, options, &error);
  if (!session) {
    engine.log().Error("No OpenGL window (" + error + "); run with --headless to play without one");
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const float fixed = engine.options().fixedFrameSeconds;
  auto last = Clock::now();
  long frames = 0;
  double elapsed = 0.0;
  const bool wantShot = !options.screenshotPath.empty();
  // An afterFrame that may end the run makes the last frame unknown in advance.
  const bool limited = (options.maxFrames >= 0 || options.maxSeconds >= 0) && !options.afterFrame;
  while (!engine.QuitRequested()) {
    // Negative limits mean none. The check comes before the frame, so a maxFrames of 0 runs
    // nothing.
    if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
    // The tolerance keeps a sum of steps that rounding left just short of the limit from costing
    // one more frame.
    if (options.maxSeconds >= 0 && elapsed >= options.maxSeconds - 1e-9) break;
    const auto now = Clock::now();
    // The first frame has no predecessor to measure from, so it takes the fixed length even in
    // real time.
    float seconds =
        options.fixedStep || frames == 0 ? fixed : std::chrono::duration<float>(now - last).count();
    last = now;
    // Predicts the two limit checks at the top of the next pass: with maxFrames 3, the frame that
    // starts at frames == 2 is the last. It must be known before Frame, since the capture is
    // requested ahead of the render.
    const bool lastFrame = (options.maxFrames >= 0 && frames + 1 >= options.maxFrames) ||
                           (options.maxSeconds >= 0 && elapsed + seconds >= options.maxSeconds - 1e-9);
    // Reading pixels back costs: only the last frame when it is known in advance, otherwise
    // every frame (a run that ends by closing the window).
    if (wantShot && (lastFrame || !limited)) session->RequestCapture();
    session->Frame(seconds);
    ++frames;
    elapsed += seconds;
    // The callback receives the milliseconds this frame took, measured before any pacing sleep.
    if (options.afterFrame &&
        !options.afterFrame(std::chrono::duration<double, std::milli>(Clock::now() - now).count())) {
      break;
    }
    // Pace to the game's target frame rate when vsync does not.
    const int fps = engine.time().TargetFrameRate();
    if (!options.vsync && !options.offscreen && fps > 0 && !options.fixedStep) {
      // At 50 frames per second the budget is 20 ms, so a frame that took 6 ms sleeps for 14. The
      // next frame's measured length includes the sleep.
      const auto budget = std::chrono::duration<double>(1.0 / fps);
      const auto spent = Clock::now() - now;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
  if (wantShot) {
    // The capture is taken while the session is still open, as its render system holds the pixels.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!session->TakeCapture(rgba, w, h) ||
        !PlatformSession::WritePng(options.screenshotPath, rgba, w, h, &error)) {
      engine.log().Error("Screenshot not written: " +
                         (error.empty() ? std::string("no frame was rendered") : error));
      return 1;
    }
    engine.log().Info("Screenshot written to " + options.screenshotPath);
  }
  return 0;
}

}  // namespace engine
