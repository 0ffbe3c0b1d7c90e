#pragma once
// The missile skill, an active skill: a backpack on the character's missile mount that launches a
// volley of projectileCount missiles straight up, one from each of the first muzzles, toward the
// waypoint upTarget above the character; the missiles pick their enemies themselves (Missile). It
// runs the common cooldown loop with an empty Fire: once ready it waits for an enemy in the
// detector's range and the cooldown starts again only after the volley. The very first enemy seen
// only arms it (aiming), so its first volley leaves a frame later; afterwards it fires on the first
// frame it is ready with an enemy in range. While cooling down the showcase fill shows the time
// left.
//
// Missiles come from its pool (missilePool, a child that leaves the character when the skill
// starts, so flying missiles do not move with it), which also holds their blasts; without a pool
// each missile is made from missilePrefab. Cooldown reductions shorten its cooldown: the shared
// multiplier applied to its uncut cooldown.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/Skill.h"

namespace engine {
class Template;
}

namespace game {

class ObjectPool;

class MissileSkill : public Skill {
 public:
  static void DescribeFields(engine::TypeBuilder<MissileSkill>& r);

  MissileSkill() = default;
  // Designer fields only.
  MissileSkill(const MissileSkill& other);

  const engine::Template* missilePrefab = nullptr;
  // The point above the character the missiles climb to first.
  engine::Ref<engine::GameObject> upTarget;
  // Missiles per volley.
  int projectileCount = 1;
  // Launch points, one per missile of the largest volley.
  std::vector<engine::Ref<engine::GameObject>> missileMuzzles;
  // An enemy has been seen: the skill fires whenever it is ready.
  bool aiming = false;
  std::vector<MissileUpgrades> missileUpgrades;
  engine::Ref<ObjectPool> missilePool;

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void UpdateCooldownTime() override;
  void UpgradeSkill() override;
  const std::string& GetDescriptionText() override;

 private:
  void Volley();
  engine::GameObject* MakeMissile(engine::Vec3 position);

  // The template's cooldown, before any reduction.
  float uncutCooldown_ = 0.0f;
  bool warnedMuzzles_ = false;
};

}  // namespace game
