/*
 * Forwards to the game's registration, so tools share one entry point.
 */
#include "tools/AllTypes.h"

#include "game/GameSetup.h"

namespace tools {

void RegisterAllTypes() { game::RegisterAllTypes(); }

}  // namespace tools
