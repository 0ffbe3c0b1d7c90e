#include "tools/AllTypes.h"

#include "game/GameModule.h"

// Each engine module's registration, where the module is part of this tree.
#if __has_include("engine/core/anim/AnimationTypes.h")
#include "engine/core/anim/AnimationTypes.h"
#define DS_ANIM_TYPES 1
#endif
#if __has_include("engine/core/audio/AudioTypes.h")
#include "engine/core/audio/AudioTypes.h"
#define DS_AUDIO_TYPES 1
#endif
#if __has_include("engine/core/fx/EffectsTypes.h")
#include "engine/core/fx/EffectsTypes.h"
#define DS_FX_TYPES 1
#endif
#if __has_include("engine/core/render/RenderTypes.h")
#include "engine/core/render/RenderTypes.h"
#define DS_RENDER_TYPES 1
#endif
#if __has_include("engine/core/ui/UiTypes.h")
#include "engine/core/ui/UiTypes.h"
#define DS_UI_TYPES 1
#endif
#if __has_include("engine/nav/NavTypes.h")
#include "engine/nav/NavTypes.h"
#define DS_NAV_TYPES 1
#endif

namespace tools {

void RegisterAllTypes() {
#ifdef DS_ANIM_TYPES
  engine::RegisterAnimationTypes();
#endif
#ifdef DS_AUDIO_TYPES
  engine::RegisterAudioTypes();
#endif
#ifdef DS_FX_TYPES
  engine::RegisterEffectsTypes();
#endif
#ifdef DS_RENDER_TYPES
  engine::RegisterRenderTypes();
#endif
#ifdef DS_UI_TYPES
  engine::RegisterUiTypes();
#endif
#ifdef DS_NAV_TYPES
  engine::RegisterNavTypes();
#endif
  game::RegisterGameTypes();
}

}  // namespace tools
