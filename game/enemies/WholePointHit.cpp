/*
 * Applies one hit in a fixed order: health is lowered first, so the marker shows the share left
 * after the hit.
 */
#include "game/enemies/WholePointHit.h"

#include <algorithm>

#include "engine/core/fx/DamageNumbers.h"
#include "game/enemies/SpriteScaler.h"

namespace game {

void TakeWholePointHit(int& health, int fullHealth, SpriteScaler* marker, engine::DamageNumbers* popup,
                       const engine::Vec3& position, float popupHeight, float damageAmount, bool criticHit) {
  // The cast drops the fraction: a hit of 2.9 on 10 health leaves 8.
  health = std::max(0, health - static_cast<int>(damageAmount));
  if (marker) {
    marker->ScaleUpAndDown();
    marker->UpdateEnemySlider(fullHealth > 0 ? static_cast<float>(health) / static_cast<float>(fullHealth) : 0.0f);
  }
  if (popup) popup->Spawn(position + engine::Vec3(0.0f, popupHeight, 0.0f), damageAmount, criticHit);
}

}  // namespace game
