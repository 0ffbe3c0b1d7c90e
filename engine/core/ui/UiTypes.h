#pragma once
// Registers the interface components, their enums and the asset kind "glyphs" (one glyph table
// per file in content/glyphs/: which symbol an icon sprite draws, see IconGlyphs.h) with the
// content registry.
// Defined in engine_core_types (engine/core/CMakeLists.txt), which links engine_content: call it
// at start-up from programs that load content (the game's type registration, tools, tests).

namespace engine {

void RegisterUiTypes();

}  // namespace engine
