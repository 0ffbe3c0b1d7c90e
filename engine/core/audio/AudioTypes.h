#pragma once
// Registers AudioSource and the asset kind "sound" (one synthesised sound per file in
// content/sounds/, named by the file's stem; the keys are SoundParams' fields, see Sound.h) with
// the content registry. Sounds are synthesised while content loads, at the mixer's rate.
// Defined in engine_core_types (engine/core/CMakeLists.txt), which links engine_content: call it
// at start-up from programs that load content (the game's type registration, tools, tests).

namespace engine {

void RegisterAudioTypes();

}  // namespace engine
