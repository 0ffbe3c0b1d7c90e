#pragma once
// A hit on an enemy that counts whole hit points, the boss and the little enemy alike: a hit of 0.9
// takes nothing off but is still shown as 0.9.

#include "engine/core/Math.h"

namespace engine {
class DamageNumbers;
}

namespace game {

class SpriteScaler;

// `health` goes down by the whole part of damageAmount, never below 0; the marker (if any) pulses
// and shows the share of fullHealth left; the damage number (if any) rises popupHeight above
// `position`. Dying is the caller's: it follows when health reaches 0.
void TakeWholePointHit(int& health, int fullHealth, SpriteScaler* marker, engine::DamageNumbers* popup,
                       const engine::Vec3& position, float popupHeight, float damageAmount, bool criticHit);

}  // namespace game
