/*
 * Enters the component types of the individual skill kinds, together with the parts they are built
 * from, in the engine's type registry. It holds no state of its own and makes one pass through the
 * list when RegisterTypes calls it as its last step. The base skill types are registered by that
 * caller, not here.
 */
#include "game/skills/SkillKindTypes.h"

#include "engine/content/Registry.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/DamageIncreaseSkill.h"
#include "game/skills/DrillBulletSkill.h"
#include "game/skills/DroneBullet.h"
#include "game/skills/DroneSkill.h"
#include "game/skills/FireballRingSkill.h"
#include "game/skills/FireballsController.h"
#include "game/skills/FrostAuroSkill.h"
#include "game/skills/LauncherSkill.h"
#include "game/skills/MineController.h"
#include "game/skills/MineSkill.h"
#include "game/skills/MissileSkill.h"
#include "game/skills/NovaSkill.h"
#include "game/skills/RotatingFireball.h"
#include "game/skills/RotatingShiruken.h"
#include "game/skills/ShirukensParent.h"
#include "game/skills/Shuriken.h"
#include "game/skills/ShurikenSkill.h"
#include "game/skills/SideBulletScript.h"

namespace game::skills {

// A new skill kind needs its own line here, and so does each component used on its parts, such as
// a bullet or a ring. The registry is taken by reference, so the entries land in the shared one
// and not in a copy.
void RegisterKindTypes() {
  auto& r = engine::Types();
  r.RegisterComponent<FireballRingSkill>();
  r.RegisterComponent<FireballsController>();
  r.RegisterComponent<RotatingFireball>();
  r.RegisterComponent<ShurikenSkill>();
  r.RegisterComponent<ShirukensParent>();
  r.RegisterComponent<Shuriken>();
  r.RegisterComponent<RotatingShiruken>();
  r.RegisterComponent<MissileSkill>();
  r.RegisterComponent<LauncherSkill>();
  r.RegisterComponent<DroneSkill>();
  r.RegisterComponent<DroneBullet>();
  r.RegisterComponent<MineSkill>();
  r.RegisterComponent<MineController>();
  r.RegisterComponent<FrostAuroSkill>();
  r.RegisterComponent<NovaSkill>();
  r.RegisterComponent<SideBulletScript>();
  r.RegisterComponent<DrillBulletSkill>();
  r.RegisterComponent<DamageIncreaseSkill>();
  r.RegisterComponent<CooldownSkill>();
}

}  // namespace game::skills
