#pragma once
// Registers the render components, the Material record and the asset kind "model" (one procedural model per
// file in content/models/, named by the file's stem; format in Model.h) with the content registry. Defined in
// engine_core_types (engine/core/CMakeLists.txt), which links engine_content: call it at start-up from
// programs that load content (the game's type registration, tools, tests).

namespace engine {

void RegisterRenderTypes();

}  // namespace engine
