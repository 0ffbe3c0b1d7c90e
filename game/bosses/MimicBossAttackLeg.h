#pragma once
// The mimic boss's own attack leg. It lives as long as the boss: switched off when the boss's object
// goes at the end of its death, it always leaves the death splash where it was.

#include "engine/core/Ref.h"
#include "game/bosses/MimicLegBase.h"

namespace game {

class MimicBoss;

class MimicBossAttackLeg : public MimicLegBase {
 public:
  static void DescribeFields(engine::TypeBuilder<MimicBossAttackLeg>& r);

  // The host: the boss.
  engine::Ref<MimicBoss> enemyBehaviour;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ListenToHost() override;
  void StopListeningToHost() override;
  bool HostDying() const override;
};

}  // namespace game
