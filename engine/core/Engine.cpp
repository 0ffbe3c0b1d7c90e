#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Scene.h"

namespace engine {

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), random_(options_.seed), routines_(time_, log_), scenes_(*this, log_) {
  log_.SetEchoToStderr(options_.echoLog);
  log_.SetEchoLevel(options_.echoLevel);
  if (options_.logSink) log_.AddSink(options_.logSink);
  settings_ = std::make_unique<Settings>(options_.settingsPath, log_, options_.settingsKeys);
  scene_ = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
  // Tear the scene down while every service is still here: OnDisable handlers unsubscribe from
  // static events and leave their systems.
  scene_->UnloadAll(true);
  scene_.reset();
  // Whatever a system's teardown asks for, it finds nothing (never a system already gone).
  std::vector<std::unique_ptr<System>> systems = std::move(systems_);
  systems_.clear();
  systemCache_.clear();
  systems.clear();
}

size_t Engine::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Engine::Step(int frames) {
  for (int i = 0; i < frames; ++i) RunFrame(options_.fixedFrameSeconds);
}

void Engine::RunFrame(float unscaledSeconds) {
  // Frames are numbered from 1; between frames FrameCount() is the frame that just ended.
  ++time_.frame_;
  float unscaled = std::clamp(unscaledSeconds, 0.0f, time_.maxDeltaTime_);
  time_.unscaledDeltaTime_ = unscaled;
  time_.deltaTime_ = unscaled * time_.timeScale_;
  time_.unscaledNow_ += unscaled;
  time_.now_ += time_.deltaTime_;

  input_.BeginFrame(time_.frame_);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterInput();
  scene_->RunStartPhase();

  if (time_.timeScale_ > 0.0f) {
    time_.fixedAccumulator_ += time_.deltaTime_;
    const double step = time_.fixedDeltaTime_;
    int steps = 0;
    // A small tolerance keeps 60 Hz frames from drifting past whole 50 Hz steps.
    while (time_.fixedAccumulator_ + 1e-9 >= step && steps < time_.maxFixedSteps_) {
      time_.fixedAccumulator_ -= step;
      ++steps;
      time_.inFixedStep_ = true;
      scene_->RunFixedUpdate();
      for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(time_.fixedDeltaTime_);
      time_.inFixedStep_ = false;
    }
    if (steps == time_.maxFixedSteps_ && time_.fixedAccumulator_ >= step) {
      time_.fixedAccumulator_ = 0.0;  // drop the backlog rather than spiral
    }
    scene_->RunStartPhase();
  }

  scene_->RunUpdate();
  routines_.RunTimersAndRoutines();
  const float dt = time_.deltaTime_;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterRoutines(dt);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(dt);
  scene_->RunLateUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Late(dt);
  if (!options_.headless) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  }
  routines_.RunEndOfFrame();
  scene_->FlushDestroyed();
  scenes_.EndOfFrame();
}

void Engine::BeforeSceneSwitch() {
  for (auto& s : systems_) s->BeforeSceneUnload();
}

void Engine::AfterSceneSwitch() {
  for (auto& s : systems_) s->AfterSceneLoad();
}

}  // namespace engine
