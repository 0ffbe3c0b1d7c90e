/*
 * Registers the content description of this ring damager, which inherits its contact behaviour
 * from RingContactDamager.
 */
#include "game/skills/RotatingShiruken.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"

namespace game {

DS_FIELDS(RotatingShiruken) {
  r.Doc("A star waiting on the shuriken ring: hurts every enemy tagged \"Enemy\" it touches.");
}

}  // namespace game
