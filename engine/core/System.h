#pragma once
// An engine service that takes part in the frame: physics, navigation, tweens, animation,
// camera, rendering. Systems run in the order they were added within each phase.

namespace engine {

class Engine;

class System {
 public:
  virtual ~System() = default;

  // Right after the back end's input report, before the start phase, every frame and at any time
  // scale: the interface routes the pointer here, so this frame's behaviours read what it did.
  virtual void AfterInput() {}
  // After the behaviours' OnFixedUpdate of one physics step; dt is the fixed step. Physics steps
  // the world here and dispatches the step's contacts.
  virtual void FixedStep(float /*dt*/) {}
  // After routines and delayed calls: tweens, path-following agents. dt is scaled.
  virtual void AfterRoutines(float /*dt*/) {}
  // Animation machines and their events, then aim solvers.
  virtual void Animate(float /*dt*/) {}
  // After the behaviours' OnLateUpdate: camera follow and shake.
  virtual void Late(float /*dt*/) {}
  // Drawing; not called in headless runs.
  virtual void Render() {}
  // Before a scene load tears the old scene down / after the new one is built.
  virtual void BeforeSceneUnload() {}
  virtual void AfterSceneLoad() {}
};

}  // namespace engine
