#pragma once
// A contact damager for stars that wait on the shuriken ring (RingContactDamager.h). The
// shuriken skill gives it no damage of its own, so the star template leaves it out; a designer may
// put it on a ring object and set its damage in code.

#include "game/skills/RingContactDamager.h"

namespace game {

class RotatingShiruken : public RingContactDamager {
 public:
  static void DescribeFields(engine::TypeBuilder<RotatingShiruken>& r);
};

}  // namespace game
