#pragma once
// Engine: the running game's services and its frame loop. Tests make their own Engine; there are
// no hidden globals.
//
// One frame (RunFrame):
//   input        the back end fills this frame's input state; systems' AfterInput (the interface
//                routes the pointer and folds keyboard / gamepad movement into the joystick)
//   start        OnStart of components that became live since the last frame
//   physics      0..n fixed steps of 0.02 s (none at time scale 0): behaviours' OnFixedUpdate,
//                then each system's FixedStep (physics steps and dispatches contacts)
//   start        components made live by the physics step
//   update       OnUpdate of every live, started component
//   routines     delayed calls, then routines waiting on time or the next frame
//   after        systems' AfterRoutines: tweens, path-following agents
//   animation    systems' Animate: animation machines and events, aim solvers
//   late         OnLateUpdate, then systems' Late: camera follow and shake
//   render       systems' Render (skipped headless)
//   end-of-frame routines waiting for the end of the frame
//   destroy      deferred destruction
//   scene switch a pending scene load takes effect

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;

struct EngineOptions {
  uint64_t seed = 1;
  // Empty: settings live in memory only.
  std::string settingsPath;
  // Frame length used by Step() (tests and headless runs).
  float fixedFrameSeconds = 1.0f / 60.0f;
  bool headless = true;
  // Echo log lines to stderr.
  bool echoLog = true;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs `frames` whole frames of options().fixedFrameSeconds each.
  void Step(int frames = 1);
  // Runs one frame that lasted `unscaledSeconds` of real time.
  void RunFrame(float unscaledSeconds);

  Time& time() { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Settings& settings() { return *settings_; }
  Log& log() { return log_; }
  Scene& scene() { return *scene_; }
  SceneManager& scenes() { return scenes_; }
  RoutineScheduler& routines() { return routines_; }
  const EngineOptions& options() const { return options_; }
  bool Headless() const { return options_.headless; }

  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    static_assert(std::is_base_of_v<System, T>);
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    systemCache_.clear();  // a type that found nothing (or a base) may find this one now
    return ref;
  }
  // The first system that is a T. Asked per object and per frame, so the answer is kept per type
  // (the first look is a search; systems are only ever added).
  template <class T>
  T* GetSystem() const {
    const size_t slot = SystemSlot<T>();
    if (slot < systemCache_.size() && systemCache_[slot].known) return static_cast<T*>(systemCache_[slot].system);
    T* found = nullptr;
    for (auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) {
        found = t;
        break;
      }
    }
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    systemCache_[slot] = {found, true};
    return found;
  }

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_ || input_.QuitRequested(); }

  // Called by the scene manager around a switch.
  void BeforeSceneSwitch();
  void AfterSceneSwitch();

 private:
  EngineOptions options_;
  Log log_;
  Time time_;
  Random random_;
  std::unique_ptr<Settings> settings_;
  Input input_;
  RoutineScheduler routines_;
  // Systems outlive the scene: components leave their systems in OnDisable during teardown.
  std::vector<std::unique_ptr<System>> systems_;
  // GetSystem's answers by type slot; `system` is stored as the T* the lookup returned.
  struct CachedSystem {
    void* system = nullptr;
    bool known = false;
  };
  mutable std::vector<CachedSystem> systemCache_;
  static size_t NextSystemSlot();
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  SceneManager scenes_;
  std::unique_ptr<Scene> scene_;
  bool quitRequested_ = false;
};

}  // namespace engine
