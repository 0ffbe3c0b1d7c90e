#pragma once
// Registers the animation components (Animator, AimSolver) and the asset kind "animator" (one
// machine per file in content/animators/, named by the file's stem) with the content registry.
// Call once at start-up, next to the other modules' registrations. Include only where
// engine_content is linked: the function is compiled where it is called.

#include <memory>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/anim/AnimatorController.h"

namespace engine {

inline std::unique_ptr<AnimatorController> LoadAnimatorAsset(const AssetFile& file, Diagnostics& diagnostics) {
  AnimatorControllerDesc desc;
  std::vector<AnimatorProblem> problems;
  std::unique_ptr<AnimatorController> machine;
  if (ParseAnimatorController(file.text, desc, problems)) {
    desc.name = file.name;
    machine = AnimatorController::Build(desc, &problems);
  }
  for (const AnimatorProblem& p : problems) diagnostics.Error(file.path, p.path, p.message);
  return machine;
}

inline void RegisterAnimationTypes() {
  TypeRegistry& r = Types();
  r.RegisterAssetKind<AnimatorController>("animator", "animators", &LoadAnimatorAsset, {},
                                          "an animation state machine (see engine/core/anim/AnimatorController.h)");
  r.RegisterComponent<Animator>();
  r.RegisterComponent<AimSolver>();
}

}  // namespace engine
