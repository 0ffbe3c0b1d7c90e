/*
 * Runs the fall as a tween on the height and announces the landing from the tween's completion
 * callback. A call to DropDrone starts it, while a ground start raises the same event straight
 * from OnStart, without the effect or the shake.
 */
#include "game/player/PlayerDropFromDrone.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/CameraShake.h"
#include "engine/core/tween/Tween.h"
#include "game/flow/EventManager.h"

namespace game {

DS_FIELDS(PlayerDropFromDrone) {
  r.Field("landingVFX", &PlayerDropFromDrone::landingVFX).Doc("switched on at landing");
  r.Field("impulseSource", &PlayerDropFromDrone::impulseSource).Doc("camera shake at landing");
  r.Field("onGroundStart", &PlayerDropFromDrone::onGroundStart).Doc("the level starts without a drop");
}

void PlayerDropFromDrone::OnStart() {
  if (onGroundStart) GroundStart();
}

void PlayerDropFromDrone::DropDrone() {
  engine::Transform& t = transform();
  t.SetParent(nullptr, true);
  engine::tween::MoveY(t, 0.0f, kFallSeconds)
      .SetEase(engine::Ease::InQuint)
      .OnComplete([self = engine::Ref<PlayerDropFromDrone>(this)] {
        // The tween can outlive this component, so the callback holds a Ref and skips the landing
        // if the component is gone by then.
        if (PlayerDropFromDrone* drop = self.Get()) drop->OnLanded();
      });
}

void PlayerDropFromDrone::OnLanded() {
  EventManager::CharacterLanded();
  if (engine::GameObject* vfx = landingVFX.Get()) vfx->SetActive(true);
  if (engine::ImpulseSource* source = impulseSource.Get()) source->Emit();
}

void PlayerDropFromDrone::GroundStart() { EventManager::CharacterLanded(); }

}  // namespace game
