#include "tools/AllTypes.h"

#include "engine/core/anim/AnimationTypes.h"
#include "engine/nav/NavTypes.h"
#include "game/GameModule.h"
#if __has_include("engine/core/ui/UiTypes.h")
#include "engine/core/ui/UiTypes.h"
#define DS_HAVE_UI_TYPES 1
#endif

namespace tools {

void RegisterAllTypes() {
  engine::RegisterAnimationTypes();
  engine::RegisterNavTypes();
#ifdef DS_HAVE_UI_TYPES
  engine::RegisterUiTypes();
#endif
  game::RegisterGameTypes();
}

}  // namespace tools
