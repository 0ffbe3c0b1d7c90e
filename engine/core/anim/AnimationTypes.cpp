/*
 * Makes the animation components and the animator asset kind known to the type registry, and
 * supplies the loader that turns an asset's text into a state machine.
 */
#include "engine/core/anim/AnimationTypes.h"

#include <memory>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/anim/AnimatorController.h"

namespace engine {
namespace {

std::unique_ptr<AnimatorController> LoadAnimatorAsset(const AssetFile& file, Diagnostics& diagnostics) {
  AnimatorControllerDesc desc;
  std::vector<AnimatorProblem> problems;
  std::unique_ptr<AnimatorController> machine;
  if (ParseAnimatorController(file.text, desc, problems)) {
    // Set after parsing and before Build, so the machine is built under the file's name.
    desc.name = file.name;
    machine = AnimatorController::Build(desc, &problems);
  }
  // Runs after a failed parse too, so its problems are reported even though the result is null.
  for (const AnimatorProblem& p : problems) diagnostics.Error(file.path, p.path, p.message);
  return machine;
}

}  // namespace

void RegisterAnimationTypes() {
  TypeRegistry& r = Types();
  r.RegisterAssetKind<AnimatorController>("animator", "animators", &LoadAnimatorAsset, {},
                                          "an animation state machine (see engine/core/anim/AnimatorController.h)");
  r.RegisterComponent<Animator>();
  r.RegisterComponent<AimSolver>();
}

}  // namespace engine
