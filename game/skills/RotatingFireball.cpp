/*
 * Registers the fireball's content description; its contact behaviour is inherited from
 * RingContactDamager.
 */
#include "game/skills/RotatingFireball.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"

namespace game {

DS_FIELDS(RotatingFireball) { r.Doc("A fireball of the ring: hurts every enemy tagged \"Enemy\" it touches."); }

}  // namespace game
