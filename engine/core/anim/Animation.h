#pragma once
// Animation: the engine system that runs every live Animator in the Animate phase, then every
// live AimSolver (so aiming corrects the frame's pose).
//
// Animators and aim solvers join in OnEnable and leave in OnDisable. Ones that join during the
// phase (an event activating another object) are first updated in the next frame's phase.

#include <vector>

#include "engine/core/System.h"

namespace engine {

class AimSolver;
class Animator;
class Engine;

class Animation : public System {
 public:
  explicit Animation(Engine& engine) : engine_(engine) {}

  // The engine's animation system; added to the engine on first use.
  static Animation& Of(Engine& engine);

  void Animate(float dt) override;

  // Live animators and aim solvers, for the renderer. Entries may be null while the phase runs.
  const std::vector<Animator*>& Animators() const { return animators_; }
  const std::vector<AimSolver*>& AimSolvers() const { return solvers_; }

 private:
  friend class Animator;
  friend class AimSolver;
  template <class T>
  static void Join(std::vector<T*>& list, T* item);
  template <class T>
  static void Leave(std::vector<T*>& list, T* item, bool iterating);
  template <class T>
  static void Compact(std::vector<T*>& list);

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(AimSolver* s);
  void Remove(AimSolver* s);

  Engine& engine_;
  std::vector<Animator*> animators_;
  std::vector<AimSolver*> solvers_;
  bool iterating_ = false;
};

}  // namespace engine
