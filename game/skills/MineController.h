#pragma once
// One mine of the mine skill. Armed by SetMineStats, it lies where it was dropped (it leaves its
// parent) until a collider tagged "Enemy", "BossEnemy", "LittleEnemy" or "Explosion" enters its
// trigger volume; then it goes off: its blast (a child GrenadeExplosion kept switched off until
// then) is detached where it lies and switched on, and the mine is gone. Because blasts are tagged
// "Explosion", a blast that reaches another mine sets that one off too, so neighbouring mines go
// off in a chain, one physics step after the other.
//
// Mines are pooled by the skill that drops them: a mine that went off sends its blast out to come
// back under it when spent, and the skill takes the mine back into its pool only once the blast is
// home, so every mine handed out again carries its blast. A mine without a skill (or whose skill
// is gone) is destroyed instead, and its blast with it once spent.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/weapons/GrenadeExplosion.h"

namespace engine {
class Collider;
}

namespace game {

class MineSkill;

class MineController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<MineController>& r);

  MineController() = default;
  // Designer fields only.
  MineController(const MineController& other) : Component(other), explosion(other.explosion) {}

  // The blast, a child kept switched off until the mine goes off.
  engine::Ref<GrenadeExplosion> explosion;
  // Handed to the blast when armed.
  int damage = 0;
  // Radius of the blast's sphere, units.
  float damageArea = 0.0f;

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Arms the mine: the blast's damage and radius, and the mine leaves its parent.
  void SetMineStats(int currentSkillDamage, float currentSkillDamageArea);
  // Sets the mine off (once per arming).
  void Explode();

  // The skill whose pool the mine goes back to; told by that pool.
  void SetDropper(MineSkill* skill);
  // True while the mine's blast is under it, ready to go off.
  bool HasBlast() const;

 private:
  engine::Ref<MineSkill> dropper_;
  engine::Vec3 blastLocalPosition_{0.0f};
  engine::Quat blastLocalRotation_{engine::kIdentity};
  bool exploded_ = false;
};

}  // namespace game
