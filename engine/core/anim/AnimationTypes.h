#pragma once
// Registers the animation components (Animator, AimSolver) and the asset kind "animator" (one
// machine per file in content/animators/, named by the file's stem) with the content registry.
// Defined in engine_core_types (engine/core/CMakeLists.txt), which links engine_content: call it
// at start-up from programs that load content (the game's type registration, tools, tests).

namespace engine {

void RegisterAnimationTypes();

}  // namespace engine
