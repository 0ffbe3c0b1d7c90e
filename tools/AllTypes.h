#pragma once
// Registers every module's content types (the engine's components and asset kinds, then the
// game's) with engine::Types(), for programs that load all of content/: the content checker and
// the content test. Registering twice is harmless.

namespace tools {

void RegisterAllTypes();

}  // namespace tools
