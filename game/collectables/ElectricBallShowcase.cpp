/*
 * One SetTarget call runs the rest of the visual's life: it starts the move, whose completion
 * destroys the game object.
 */
#include "game/collectables/ElectricBallShowcase.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/tween/Tween.h"

namespace game {

DS_FIELDS(ElectricBallShowcase) { r.Doc("An electric ball's flight from the character to a tesla tower."); }

void ElectricBallShowcase::SetTarget(engine::Vec3 targetPosition) {
  // The callback holds a Ref, since the showcase may be gone before the flight ends.
  engine::tween::Move(transform(), targetPosition, kFlightSeconds)
      .OnComplete([self = engine::Ref<ElectricBallShowcase>(this)] {
        if (ElectricBallShowcase* showcase = self.Get()) showcase->scene().Destroy(&showcase->gameObject());
      });
}

}  // namespace game
