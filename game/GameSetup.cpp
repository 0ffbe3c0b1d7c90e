#include "game/GameSetup.h"

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/anim/Animation.h"
#include "engine/core/anim/AnimationTypes.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/audio/AudioTypes.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/EffectsTypes.h"
#include "engine/core/render/RenderTypes.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/tween/Tweens.h"
#include "engine/core/ui/IconGlyphs.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/UiTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameModule.h"

namespace game {

void RegisterAllTypes() {
  engine::RegisterAnimationTypes();
  engine::RegisterAudioTypes();
  engine::RegisterEffectsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterNavTypes();
  engine::RegisterPhysicsTypes();
  RegisterGameTypes();
}

void SetUpEngine(engine::Engine& engine, engine::Content& content) {
  // Order within a frame phase is the order added: the interface alone right after input; physics
  // steps first; agents before tweens in AfterRoutines; effects, the interface's layout and the
  // render world's camera in Late.
  auto& physics = engine.AddSystem<engine::PhysicsWorld>(engine);
  engine.AddSystem<engine::Navigation>(engine);
  engine::Tweens::Of(engine);
  engine::Animation::Of(engine);
  engine::Effects::Of(engine);
  engine::UiSystem& ui = engine.AddSystem<engine::UiSystem>(engine);
  engine.AddSystem<engine::AudioSystem>(engine);
  engine.AddSystem<engine::RenderWorld>(engine);

  const engine::ProjectSettings& project = content.Project();
  for (int a = 0; a < engine::ProjectSettings::kMaxLayers; ++a) {
    for (int b = a; b < engine::ProjectSettings::kMaxLayers; ++b) {
      physics.SetLayerCollision(a, b, project.Collides(a, b));
    }
  }
  // Icon sprites draw the symbols of the game's glyph table.
  ui.SetIconGlyphs(content.FindAsset<engine::IconGlyphs>("icons"));
  if (!ui.Icons()) engine.log().Error("content/glyphs/icons.json is missing: icon sprites draw no symbol");
  content.Attach(engine);
}

}  // namespace game
