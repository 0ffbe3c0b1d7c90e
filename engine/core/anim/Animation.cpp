#include "engine/core/anim/Animation.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/anim/Animator.h"

namespace engine {

Animation& Animation::Of(Engine& engine) { return engine.AddSystem<Animation>(engine); }

template <class T>
void Animation::Join(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void Animation::Leave(std::vector<T*>& list, T* item, bool iterating) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  if (iterating) {
    *it = nullptr;  // compacted after the phase
  } else {
    list.erase(it);
  }
}

template <class T>
void Animation::Compact(std::vector<T*>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void Animation::Add(Animator* a) { Join(animators_, a); }
void Animation::Remove(Animator* a) { Leave(animators_, a, iterating_); }
void Animation::Add(AimSolver* s) { Join(solvers_, s); }
void Animation::Remove(AimSolver* s) { Leave(solvers_, s, iterating_); }

void Animation::Animate(float dt) {
  iterating_ = true;
  const float unscaled = engine_.time().UnscaledDeltaTime();
  // Only those present when the phase began; later joiners wait for the next frame.
  const size_t animatorCount = animators_.size();
  // Animators are scattered in memory and each update is short: fetch an animator a few turns
  // ahead. An update touches nothing outside the animator (its models ask for their pose when
  // drawn) unless it fires an event.
  constexpr size_t kFetchAhead = 8;
  for (size_t i = 0; i < animatorCount; ++i) {
    if (i + kFetchAhead < animatorCount) {
      PrefetchBytes(animators_[i + kFetchAhead], 3 * kCacheLine);
    }
    Animator* a = animators_[i];
    // Objects destroyed this frame are still listed until the frame ends; they are done.
    if (!a || a->gameObject().IsDestroyed()) continue;
    float step = a->unscaledTime ? unscaled : dt;
    if (step > 0.0f) a->Advance(step);
  }
  const size_t solverCount = solvers_.size();
  for (size_t i = 0; i < solverCount; ++i) {
    AimSolver* s = solvers_[i];
    if (s && !s->gameObject().IsDestroyed()) s->Solve();
  }
  iterating_ = false;
  Compact(animators_);
  Compact(solvers_);
}

}  // namespace engine
