#pragma once
// The attack leg of a little mimic, a pooled enemy: it goes through the pool's switching off and on
// with its host. The pool switches every new enemy off once as it fills, at the level's start; that
// first time shows nothing. Every later switching off (the mimic's death has ended, or it was
// recycled off screen) leaves the death splash where the leg was, unless the scene is unloading.

#include "engine/core/Ref.h"
#include "game/bosses/MimicLegBase.h"

namespace game {

class EnemyBehaviour;

class MimicAttackLeg : public MimicLegBase {
 public:
  static void DescribeFields(engine::TypeBuilder<MimicAttackLeg>& r);

  // The host: the little mimic's behaviour.
  engine::Ref<EnemyBehaviour> enemyBehaviour;
  // The leg has been switched off once already.
  bool firstTime = false;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ListenToHost() override;
  void StopListeningToHost() override;
  bool HostDying() const override;
};

}  // namespace game
