#pragma once
// One burning ball of the fireball ring: it hurts like every ring contact damager (RingContactDamager.h),
// with the ring's current damage.

#include "game/skills/RingContactDamager.h"

namespace game {

class RotatingFireball : public RingContactDamager {
 public:
  static void DescribeFields(engine::TypeBuilder<RotatingFireball>& r);
};

}  // namespace game
