// The skill kinds in play on a code-built arena with real physics: the fireball ring's placing,
// touches and upgrades; the shuriken ring throwing one star a frame, refilling and reusing its
// stars; what fireballs and stars leave alone; the frost aura's pulses and range upgrade; the nova
// blasting on every cooldown with its records' damage and radius; side bullets reaching the
// enemies beside the one they split from; drill bullets piercing as their records say; the damage
// increase and the compounding cooldown reduction with its offer text.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameSetup.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/DamageIncreaseSkill.h"
#include "game/skills/DrillBulletSkill.h"
#include "game/skills/FireballRingSkill.h"
#include "game/skills/FireballsController.h"
#include "game/skills/FrostAuroSkill.h"
#include "game/skills/NovaSkill.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/RotatingFireball.h"
#include "game/skills/ShirukensParent.h"
#include "game/skills/Shuriken.h"
#include "game/skills/ShurikenSkill.h"
#include "game/skills/SideBulletScript.h"
#include "game/skills/SkillController.h"
#include "game/skills/SkillShowcase.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/SideBullet.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/LogCapture.h"

namespace skill_kinds_test {
namespace {

using engine::Vec3;

// The position of "Enemy" in the "layers" list of project.json below, counted from zero. The two
// must stay in step, because AddEnemy assigns the number while the skills' records name the layer.
constexpr int kEnemyLayer = 2;

// Records every hit it takes.
class ProbeEnemy : public game::Enemy {
 public:
  // Damage amounts in the order they arrive, so a test can check how often, in what order and how
  // hard an enemy was hit.
  std::vector<float> hits;
  // The base version isn't called, so a hit leaves nothing behind but its entry in the list. The
  // second argument is ignored.
  void OnTakeDamage(float damageAmount, bool) override { hits.push_back(damageAmount); }
};

// Both arguments are pasted in as raw JSON, so each must be a complete array. A mistake in either
// shows up only when World loads the content.
std::string SkillTemplate(const std::string& components, const std::string& children = "[]") {
  return R"({"components": )" + components + R"(, "children": )" + children + "}";
}

// The whole content project in memory, path to JSON text. Templates and records are looked up by
// file name without folder or ending, and Take adds "_Test" to the name it is given, so a new
// skill needs a file called templates/<name>_Test.json. The expected numbers in the tests are
// worked out from these records: changing a value here means recalculating them. The bullets have
// a damageRandomizer of 0 so that their damage can be compared exactly.
std::map<std::string, std::string> Files() {
  return {
      {"project.json", R"({"scenes": [], "tags": ["Untagged", "Player", "Enemy", "BossEnemy", "LittleEnemy"],
        "layers": ["Default", "Player", "Enemy", "PlayerProjectile"],
        "collisions": {"Player": ["Enemy"], "PlayerProjectile": ["Enemy"]}})"},
      {"templates/Fireball_Test.json", R"({"layer": "PlayerProjectile", "components": [{"type": "RotatingFireball"},
        {"type": "RigidBody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider", "isTrigger": true,
        "radius": 0.5}]})"},
      {"templates/Star_Test.json", R"({"layer": "PlayerProjectile", "components": [
        {"type": "Shuriken", "speed": 30, "maxRangeToMove": 12, "trailEffect": "Trail"},
        {"type": "RigidBody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "enabled": false, "isTrigger": true, "radius": 0.35}],
        "children": [{"name": "Model"}, {"name": "Trail", "active": false, "components": [{"type": "Trail", "time": 0.2}]}]})"},
      {"templates/Ring_Test.json", SkillTemplate(R"([
        {"type": "FireballRingSkill", "skillName": "Ring", "skillType": "Passive", "maxLevel": 5, "initialDamage": 15,
         "fireballsController": ".", "fireballUpgrades": [{"description": "ring"},
           {"description": "+1 fireball", "projectileCount": 3},
           {"description": "+8 damage, turning", "upgradeDamage": 8, "upgradeRotateSpeed": 90},
           {"description": "wider", "upgradeRadius": 0.5}, {"description": "last"}]},
        {"type": "FireballsController", "fireballPrefab": "Fireball_Test", "centralObject": ".", "firaballsParent": "Pivot",
         "initialFireballsCount": 3, "radius": 2, "rotationSpeed": 0}])",
                                                 R"([{"name": "Pivot"}])")},
      {"templates/Shuriken_Test.json", SkillTemplate(R"([
        {"type": "ShurikenSkill", "skillName": "Shuriken", "skillType": "Active", "maxLevel": 5, "continuousSkill": true,
         "skillDamage": 30, "skillRange": 7, "enemyLayer": "Enemy", "maxShurikenCount": 3, "reloadTime": 1,
         "shurikensParent": ".", "shurikenSkillUpgrades": [{"description": "stars"},
           {"description": "+2 stars", "upgradeShurikenCount": 2, "upgradeDamage": 5, "upgradeRange": 1, "reloadTime": 0.25},
           {"description": "b"}, {"description": "c"}, {"description": "d"}]},
        {"type": "ShirukensParent", "shirukenPrefab": "Star_Test", "centralObject": ".", "shirukenParent": "Pivot",
         "initialShirukenCount": 3, "radius": 1.5, "rotationSpeed": 200}])",
                                                     R"([{"name": "Pivot"}])")},
      {"templates/Aura_Test.json", SkillTemplate(R"([
        {"type": "FrostAuroSkill", "skillName": "Aura", "skillType": "Passive", "maxLevel": 5, "enemyLayer": "Enemy",
         "range": 8, "damage": 8, "damageStep": 0.5, "electricField": "Field", "frostauraUpgrades": [{"description": "a"},
           {"description": "wider", "upgradedSkillRange": 0.25, "upgradedSkillDamage": 2, "upgradeDamageStep": 0.25},
           {"description": "b"}, {"description": "c"}, {"description": "d"}]}])",
                                                 R"([{"name": "Field"}])")},
      {"templates/Nova_Test.json", SkillTemplate(R"([
        {"type": "NovaSkill", "skillName": "Nova", "skillType": "Active", "maxLevel": 5, "cooldownTime": 1,
         "skillDamage": 80, "skillRange": 7, "enemyLayer": "Enemy", "novaSkillUpgrades": [{"descriptionLine1": "nova"},
           {"descriptionLine1": "+30 damage", "upgradedSkillDamage": 30},
           {"descriptionLine1": "wider", "upgradedSkillRange": 1.5}, {"descriptionLine1": "c"}, {"descriptionLine1": "d"}]}])")},
      {"templates/MainBullet_Test.json", R"({"layer": "PlayerProjectile", "components": [
        {"type": "Bullet", "speed": 2, "lifetime": 30, "damageRandomizer": 0},
        {"type": "RigidBody", "mass": 0.05, "drag": 0, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.15}]})"},
      {"templates/SideBullet_Test.json", R"({"layer": "PlayerProjectile", "components": [
        {"type": "SideBullet", "speed": 2, "lifetime": 30, "damageRandomizer": 0, "sideBulletDamageDivider": 1.5},
        {"type": "RigidBody", "mass": 0.05, "drag": 0, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.15}]})"},
      {"templates/Side_Test.json", SkillTemplate(R"([
        {"type": "SideBulletScript", "skillName": "Side", "skillType": "Passive", "maxLevel": 5, "hitCount": 1,
         "sideBulletUpgrades": [{"description": "a"}, {"description": "b"}, {"description": "c"}, {"description": "d"},
           {"description": "e"}]},
        {"type": "ObjectPool", "bulletPrefab": "SideBullet_Test", "poolSize": 4}])")},
      {"templates/Drill_Test.json", SkillTemplate(R"([
        {"type": "DrillBulletSkill", "skillName": "Drill", "skillType": "Passive", "maxLevel": 5, "bulletHitCounter": 1,
         "drillBulletUpgrades": [{"description": "pierce"}, {"description": "+1", "upgradedHitCount": 1},
           {"description": "harder", "upgradedDamage": 0.15}, {"description": "c"}, {"description": "d"}]}])")},
      {"templates/Damage_Test.json", SkillTemplate(R"([
        {"type": "DamageIncreaseSkill", "skillName": "Damage Boost", "skillType": "Passive", "maxLevel": 5,
         "damageIncreaseAmount": 0.155, "damageIncreasesUpgrades": [{}, {"upgradedDamage": 10}, {}, {}, {}]}])")},
      {"templates/Cooldown_Test.json", SkillTemplate(R"([
        {"type": "CooldownSkill", "skillName": "Cooldown", "skillType": "Passive", "maxLevel": 5,
         "cooldownReductionRatio": 0.1, "cooldownUpgrades": [
           {"upgradeDescription": "Skill cooldowns", "coolDownReductionValue": 0.1},
           {"upgradeDescription": "Skill cooldowns", "coolDownReductionValue": 0.1},
           {"upgradeDescription": "Skill cooldowns", "coolDownReductionValue": 0.08},
           {"upgradeDescription": "Skill cooldowns", "coolDownReductionValue": 0.07},
           {"upgradeDescription": "Skill cooldowns", "coolDownReductionValue": 0.07}]}])")},
      {"records/Table_Test.json", R"({"type": "SkillUIScriptable", "skillDatas": [
        {"skillName": "Ring", "skillType": "Passive", "skillPrefab": "Ring_Test"},
        {"skillName": "Shuriken", "skillType": "Active", "skillPrefab": "Shuriken_Test"},
        {"skillName": "Aura", "skillType": "Passive", "skillPrefab": "Aura_Test"},
        {"skillName": "Nova", "skillType": "Active", "skillPrefab": "Nova_Test"},
        {"skillName": "Side", "skillType": "Passive", "skillPrefab": "Side_Test"},
        {"skillName": "Drill", "skillType": "Passive", "skillPrefab": "Drill_Test"},
        {"skillName": "Damage Boost", "skillType": "Passive", "skillPrefab": "Damage_Test"},
        {"skillName": "Cooldown", "skillType": "Passive", "skillPrefab": "Cooldown_Test"}]})"},
  };
}

// The skill table and showcase, the hero (health, weapon holder without weapons, skill
// inventory) at the origin and a pool of main bullets.
struct World {
  // The physics system is added while the members are being initialised, because a reference has
  // to be bound there. The types are registered before the files are loaded, since the JSON refers
  // to component and record types by name.
  World() : physics(engine.AddSystem<engine::PhysicsWorld>(engine)) {
    game::RegisterAllTypes();
    // A constructor can't use the ASSERT macros, which return from the function. A loading problem
    // is therefore recorded as a failure with its full text, and the construction carries on.
    if (!content.LoadFiles(Files())) {
      std::ostringstream s;
      content.Problems().Print(s);
      ADD_FAILURE() << s.str();
    }
    engine::Scene& scene = engine.scene();
    engine::GameObject* strip = scene.CreateObject("SkillShowcase");
    auto* showcase = strip->AddComponent<game::SkillShowcase>();
    // Eight slots, as many as the skill table has rows and as the hero's maxSkillCapacity allows.
    for (int i = 0; i < 8; ++i) {
      engine::GameObject* slot = scene.CreateObject("Item" + std::to_string(i), &strip->transform());
      auto* item = slot->AddComponent<game::SkillShowcaseItem>();
      item->skillIcon = slot->AddComponent<engine::Image>();
      showcase->skillShowcaseItems.emplace_back(item);
    }
    chooser = scene.CreateObject("SkillController")->AddComponent<game::SkillController>();
    chooser->skillUIElements = content.FindRecord<game::SkillUIScriptable>("Table_Test");
    engine::GameObject* pool = scene.CreateObject("PlayerBulletPool");
    bullets = pool->AddComponent<game::ObjectPool>();
    bullets->bulletPrefab = content.FindTemplate("MainBullet_Test");
    bullets->poolSize = 2;
    // The controller receives a pointer to this record, so it is filled in before the hero is
    // built. The multiplier of 1 is the base that the damage increase test adds to.
    stats.health = 100.0f;
    stats.damageMultiplier = 1.0f;
    // The hero's components need the stats and the bullet pool, so they are added and wired up
    // between BeginBuild and EndBuild, and the build is closed only once every field is set.
    hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    // "Player" in the layer list of project.json, which collides with "Enemy" there.
    hero->layer = 1;
    controller = hero->AddComponent<game::PlayerController>();
    controller->playerStatsPersistent = &stats;
    weapons = hero->AddComponent<game::WeaponUser>();
    weapons->bulletPool = bullets;
    skills = hero->AddComponent<game::PlayerSkillController>();
    skills->maxSkillCapacity = 8;
    skills->ultiLoadAmountsOnEveryStage = {100};
    scene.EndBuild(*hero);
    // Runs one frame, so a test starts from a scene that has already been stepped.
    engine.Step();
  }

  // Takes a skill by way of the hero's inventory, runs one frame and returns the first owned skill
  // of class S, or null if there is none. That frame counts towards the skill's timers, so a
  // test's own steps start one frame into them. With two skills of the same class the earlier in
  // the list would be returned. The pointer is only borrowed.
  template <class S>
  S* Take(const std::string& name, game::SkillType type) {
    skills->CreateSkillObject(content.FindTemplate(name + "_Test"), type);
    engine.Step();
    for (const engine::Ref<game::SkillBase>& ref : skills->allSelectedSkills) {
      if (auto* s = dynamic_cast<S*>(ref.Get())) return s;
    }
    return nullptr;
  }

  // Puts a probe with a sphere of radius 0.5 at the given point. Reach tests have to allow for
  // that radius: an enemy centred 8 units away has its surface at 7.5. The layer is the same
  // whatever the tag, so tests can tell filtering by tag from filtering by layer.
  ProbeEnemy* AddEnemy(const std::string& name, Vec3 at, const std::string& tag = "Enemy") {
    engine::GameObject* o = engine.scene().CreateObject(name);
    o->tag = tag;
    o->layer = kEnemyLayer;
    o->transform().SetPosition(at);
    o->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    return o->AddComponent<ProbeEnemy>();
  }

  // Turns seconds into frames at 60 a second. Rounding matters because a float product can land
  // just below a whole number, and truncating it would lose a frame.
  void StepSeconds(float seconds) { engine.Step(static_cast<int>(std::lround(seconds * 60.0f))); }

  // The order of the next members matters: the log capture and the physics reference are both
  // initialised from the engine, so the engine must be declared before them. The content comes
  // first and is destroyed after the engine.
  engine::Content content;
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  engine::PhysicsWorld& physics;
  game::PlayerStatsScriptable stats;
  // These pointers are set by the constructor and refer to components and objects in the engine's
  // scene. World doesn't own them.
  game::SkillController* chooser = nullptr;
  game::ObjectPool* bullets = nullptr;
  engine::GameObject* hero = nullptr;
  game::PlayerController* controller = nullptr;
  game::WeaponUser* weapons = nullptr;
  game::PlayerSkillController* skills = nullptr;
};

// Degrees of each ring object around the pivot, from the world's x axis toward z, and its height.
std::vector<float> RingAngles(const engine::Transform& pivot, const std::vector<engine::Ref<engine::GameObject>>& ring,
                              float radius) {
  // Checks height and distance along the way and returns the angles in list order. atan2 gives
  // -180 to 180, so negative angles are moved up by a full turn: a ball at 240 degrees reads as
  // -120 and becomes 240. The small margin keeps a ball at zero that comes out slightly negative
  // from turning into nearly 360.
  std::vector<float> angles;
  for (const engine::Ref<engine::GameObject>& o : ring) {
    const Vec3 d = o->transform().Position() - pivot.Position();
    EXPECT_NEAR(d.y, 1.0f, 1e-5f);
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), radius, 1e-4f);
    float a = glm::degrees(std::atan2(d.z, d.x));
    if (a < -0.01f) a += 360.0f;
    angles.push_back(a);
  }
  return angles;
}

void ExpectAngles(const std::vector<float>& got, const std::vector<float>& want) {
  // Stops this helper before it indexes past the shorter list. The calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << "object " << i;
}

TEST(FireballRingTest, ThreeBallsSitAtThirdsOneUnitUpAndAFourthSpacesThemByQuarters) {
  World w;
  // The template's rotationSpeed is 0, so the ring stands still and the angles hold however many
  // frames have passed.
  auto* skill = w.Take<game::FireballRingSkill>("Ring", game::SkillType::Passive);
  ASSERT_NE(skill, nullptr);
  game::FireballsController* ring = skill->fireballsController.Get();
  const engine::Transform& pivot = ring->firaballsParent->transform();
  ExpectAngles(RingAngles(pivot, ring->rotatingObjects, 2.0f), {0.0f, 120.0f, 240.0f});
  // Adding a ball moves the others too. The spacing goes from 360 / 3 = 120 to 360 / 4 = 90
  // degrees, so the ball at 120 moves to 90, the one at 240 to 180, and the new one takes 270.
  ring->AddRotatingObject();
  ExpectAngles(RingAngles(pivot, ring->rotatingObjects, 2.0f), {0.0f, 90.0f, 180.0f, 270.0f});
  // Every ball is the pivot's child and deals the ring's damage, the added one too.
  for (const engine::Ref<engine::GameObject>& o : ring->rotatingObjects) {
    EXPECT_EQ(o->transform().Parent(), &pivot);
    EXPECT_FLOAT_EQ(o->GetComponent<game::RotatingFireball>()->Damage(), 15.0f);
  }
}

TEST(FireballRingTest, UpgradesAddOneBallWhateverTheCountRaiseTheDamageOfEveryBallTurnAndWiden) {
  World w;
  auto* skill = w.Take<game::FireballRingSkill>("Ring", game::SkillType::Passive);
  game::FireballsController* ring = skill->fireballsController.Get();
  // The offer text comes from the record that the next upgrade will apply. Taking the skill makes
  // it level 1, so this is entry 1 of the list, not entry 0.
  EXPECT_EQ(skill->GetDescriptionText(), "+1 fireball");
  skill->UpgradeSkill();  // projectileCount 3: one ball
  ASSERT_EQ(ring->rotatingObjects.size(), 4u);
  skill->UpgradeSkill();  // +8 damage, +90 degrees per second
  for (const engine::Ref<engine::GameObject>& o : ring->rotatingObjects) {
    EXPECT_FLOAT_EQ(o->GetComponent<game::RotatingFireball>()->Damage(), 23.0f);
  }
  // The speed starts at 0, so the record's 90 is the whole value. The stored original speed has to
  // rise with it.
  EXPECT_FLOAT_EQ(ring->rotationSpeed, 90.0f);
  EXPECT_FLOAT_EQ(ring->originalRotatingSpeed, 90.0f);
  skill->UpgradeSkill();  // radius 2.5, placed again
  const engine::Transform& pivot = ring->firaballsParent->transform();
  // The ring now has a turning speed, but no frame has run since it was set, so the balls still
  // stand at exact quarters.
  ExpectAngles(RingAngles(pivot, ring->rotatingObjects, 2.5f), {0.0f, 90.0f, 180.0f, 270.0f});
  // A second of turning carries the ball at +x a quarter round, to -z.
  w.StepSeconds(1.0f);
  // At 90 degrees a second one frame turns the ring 1.5 degrees, about 0.065 units at radius 2.5.
  // The tolerance of 0.1 therefore forgives being one frame early or late, but not two.
  const Vec3 d = ring->rotatingObjects[0]->transform().Position() - pivot.Position();
  EXPECT_NEAR(d.x, 0.0f, 0.1f);
  EXPECT_NEAR(d.z, -2.5f, 0.1f);
  // One level for taking the skill and one for each of the three upgrades.
  EXPECT_EQ(skill->skillLevel, 4);
}

// One enemy tag and whether fireballs and stars are expected to hurt it. The name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct IgnoreCase {
  const char* name;
  const char* tag;
  bool hurt;
};

class OrbitTouchTest : public ::testing::TestWithParam<IgnoreCase> {};

// Each weapon gets its own World, so hits and skills from the first half can't leak into the
// second.
TEST_P(OrbitTouchTest, FireballsAndThrownStarsHurtOnlyEnemiesTaggedEnemy) {
  {
    SCOPED_TRACE("fireball");
    World w;
    auto* skill = w.Take<game::FireballRingSkill>("Ring", game::SkillType::Passive);
    const Vec3 ball = skill->fireballsController->rotatingObjects[0]->transform().Position();
    // Three units from the ball, while the two radii of 0.5 add up to a touching distance of 1.
    // The empty hit list that follows shows that the enemy isn't hurt before it is moved.
    ProbeEnemy* enemy = w.AddEnemy("Enemy", ball + Vec3(0.0f, 0.0f, 3.0f), GetParam().tag);
    w.engine.Step(3);
    EXPECT_TRUE(enemy->hits.empty());
    enemy->transform().SetPosition(ball);
    // The enemy stays inside the ball for three frames but is expected to be hit once: damage
    // comes with entering the touch, not with every frame of it.
    w.engine.Step(3);
    EXPECT_EQ(enemy->hits, GetParam().hurt ? std::vector<float>{15.0f} : std::vector<float>{});
    // Never used up: out and in again is a second touch.
    enemy->transform().SetPosition(ball + Vec3(0.0f, 0.0f, 3.0f));
    // These frames apart are needed for the physics to see the touch end. Without them the return
    // below would not count as a new one.
    w.engine.Step(3);
    enemy->transform().SetPosition(ball);
    w.engine.Step(3);
    EXPECT_EQ(enemy->hits.size(), GetParam().hurt ? 2u : 0u);
  }
  {
    SCOPED_TRACE("star");
    World w;
    // Five units out is inside the skill's range of 7, and a height of 1 puts the enemy level with
    // the ring.
    ProbeEnemy* enemy = w.AddEnemy("Enemy", Vec3(0.0f, 1.0f, 5.0f), GetParam().tag);
    auto* skill = w.Take<game::ShurikenSkill>("Shuriken", game::SkillType::Active);
    ASSERT_NE(skill, nullptr);
    // Half a second is enough for three throws, one a frame, and for the flight: 5 units at speed
    // 30 take about a sixth of a second. It is shorter than the 1 second reload, so no fourth star
    // can join in.
    w.StepSeconds(0.5f);
    EXPECT_EQ(enemy->hits.size(), GetParam().hurt ? 3u : 0u);
    for (float h : enemy->hits) EXPECT_FLOAT_EQ(h, 30.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, OrbitTouchTest,
                         ::testing::Values(IgnoreCase{"Enemy", "Enemy", true},
                                           IgnoreCase{"BossEnemy", "BossEnemy", false},
                                           IgnoreCase{"LittleEnemy", "LittleEnemy", false}),
                         [](const ::testing::TestParamInfo<IgnoreCase>& p) { return std::string(p.param.name); });

// Stars anywhere: on the ring, flying, fading or waiting in the ring's stock.
int StarsInScene(engine::Scene& scene) {
  // A thrown star has no parent and so is a root itself, which is why the search goes through
  // every root and not just the hero. The true argument takes in inactive objects, so stars
  // waiting in stock are counted as well.
  std::vector<game::Shuriken*> stars;
  for (engine::GameObject* root : scene.Roots()) root->GetComponentsInChildren<game::Shuriken>(stars, true);
  return static_cast<int>(stars.size());
}

TEST(ShurikenTest, OneStarIsThrownPerFrameTheRingRefillsOnePerReloadAndTheSameStarsComeBack) {
  World w;
  auto* skill = w.Take<game::ShurikenSkill>("Shuriken", game::SkillType::Active);
  game::ShirukensParent* ring = skill->shurikensParent.Get();
  ASSERT_EQ(ring->ShurikenCounter(), 3);
  ASSERT_EQ(ring->rotatingObjects.size(), 3u);
  // Ring objects are named after their slot, counted from zero.
  EXPECT_EQ(ring->rotatingObjects[2]->name, "2");
  // With nobody in reach nothing leaves the ring and no reload starts.
  ProbeEnemy* far = w.AddEnemy("Far", Vec3(0.0f, 1.0f, 9.0f));
  w.engine.Step(30);
  EXPECT_EQ(ring->ShurikenCounter(), 3);
  EXPECT_FALSE(skill->reload);
  std::vector<ProbeEnemy*> near;
  for (int i = 0; i < 3; ++i)
    near.push_back(w.AddEnemy("Near" + std::to_string(i), Vec3(-4.0f + 4.0f * i, 1.0f, 5.0f)));
  // One frame per pass: the ring goes from three stars to 2, 1 and 0, and the reload is already
  // running after the first throw.
  for (int held = 2; held >= 0; --held) {
    w.engine.Step();
    EXPECT_EQ(ring->ShurikenCounter(), held);
    EXPECT_TRUE(skill->reload);
  }
  // Nothing more to throw; the stars hit, and the crowd goes.
  w.engine.Step(20);
  int hits = 0;
  for (ProbeEnemy* e : near) {
    hits += static_cast<int>(e->hits.size());
    // With the crowd inactive there is no target in range, so the refilled stars stay on the ring
    // and can be counted.
    e->gameObject().SetActive(false);
  }
  EXPECT_EQ(hits, 3);
  EXPECT_TRUE(far->hits.empty());
  // One star per second of reload (the throws' second began with the first throw).
  const int made = StarsInScene(w.engine.scene());
  // 3 throwing frames, 20 flying and these 42 make 65, or about 1.08 seconds since the reload
  // began: one star is back. The two whole seconds that follow end at about 2.08 and 3.08, each
  // just past the next refill.
  w.StepSeconds(0.7f);
  EXPECT_EQ(ring->ShurikenCounter(), 1);
  w.StepSeconds(1.0f);
  EXPECT_EQ(ring->ShurikenCounter(), 2);
  w.StepSeconds(1.0f);
  EXPECT_EQ(ring->ShurikenCounter(), 3);
  // The reload ends when the ring holds its maximum of three.
  EXPECT_FALSE(skill->reload);
  // The thrown stars came back to the ring: nothing was made.
  EXPECT_EQ(made, 3);
  EXPECT_EQ(StarsInScene(w.engine.scene()), 3);
}

TEST(ShurikenTest, AStarThatMissesStopsAtTheAimedPointAndAnUpgradeAddsOneSlotAndRaisesTheMaximum) {
  World w;
  auto* skill = w.Take<game::ShurikenSkill>("Shuriken", game::SkillType::Active);
  game::ShirukensParent* ring = skill->shurikensParent.Get();
  // The star is taken off by hand, and with no enemies in this world the skill doesn't throw any
  // of its own.
  engine::GameObject* star = ring->RemoveShuriken();
  ASSERT_NE(star, nullptr);
  auto* shuriken = star->GetComponent<game::Shuriken>();
  shuriken->SetTargetAndShoot(Vec3(0.0f, 1.0f, 6.0f), 30.0f);
  EXPECT_EQ(star->transform().Parent(), nullptr);
  // Six units at speed 30 take 0.2 seconds. The star's maxRangeToMove is 12, so stopping at 6 is
  // due to the aimed point and not to the range limit.
  w.StepSeconds(0.5f);
  EXPECT_FALSE(shuriken->fired);
  EXPECT_LT(engine::Distance(star->transform().Position(), Vec3(0.0f, 1.0f, 6.0f)), 0.1f);

  skill->UpgradeSkill();
  // The record's count of 2 is added to the maximum, 3 + 2 = 5, but gives the ring only one more
  // slot. The record's reloadTime of 0.25 is a reduction, not the new value: 1 second becomes
  // 0.75.
  EXPECT_EQ(ring->rotatingObjects.size(), 4u);
  EXPECT_EQ(skill->maxShurikenCount, 5);
  EXPECT_TRUE(skill->reload);
  EXPECT_FLOAT_EQ(skill->skillDamage, 35.0f);
  EXPECT_FLOAT_EQ(skill->skillRange, 8.0f);
  EXPECT_FLOAT_EQ(skill->reloadTime, 0.75f);
  // One slot for two more stars: the ring fills its four slots, below the new maximum of five.
  w.StepSeconds(2.5f);
  EXPECT_EQ(ring->ShurikenCounter(), 4);
}

TEST(FrostAuraTest, PulsesHitEveryEnemyInReachTwiceASecondAndARangeUpgradeGrowsTheFieldAndTheRadius) {
  World w;
  ProbeEnemy* inside = w.AddEnemy("Inside", Vec3(0.0f, 0.0f, 7.0f));
  ProbeEnemy* little = w.AddEnemy("Little", Vec3(3.0f, 0.0f, 0.0f), "LittleEnemy");
  // The surface is 9 units away: outside the first range of 8, inside the upgraded 10.
  ProbeEnemy* outside = w.AddEnemy("Outside", Vec3(0.0f, 0.0f, 9.5f));
  auto* aura = w.Take<game::FrostAuroSkill>("Aura", game::SkillType::Passive);
  // Starts the field at scale 1 so that the growth can be read off directly.
  aura->electricField->transform().SetLocalScale(Vec3(1.0f));
  w.StepSeconds(1.0f);
  EXPECT_EQ(inside->hits, (std::vector<float>{8.0f, 8.0f}));
  EXPECT_EQ(little->hits.size(), 2u);
  EXPECT_TRUE(outside->hits.empty());
  aura->UpgradeSkill();
  // The record's 0.25 is added to the field's scale but acts as a share of the range: 8 becomes 8
  // × 1.25 = 10. The damage step drops by 0.25, from 0.5 to 0.25.
  EXPECT_EQ(aura->electricField->transform().LocalScale(), Vec3(1.25f));
  EXPECT_FLOAT_EQ(aura->range, 10.0f);
  EXPECT_FLOAT_EQ(aura->damageStep, 0.25f);
  EXPECT_EQ(aura->GetDescriptionText(), "b");
  w.StepSeconds(1.0f);
  // The wait under way may still last up to the old half second. Pulses at 0.5, 0.75 and 1.0 then
  // make three, the least to expect.
  EXPECT_GE(outside->hits.size(), 3u);
  EXPECT_FLOAT_EQ(outside->hits[0], 10.0f);
}

TEST(NovaTest, BlastsEveryCooldownWithItsRecordsDamageAndRadius) {
  World w;
  ProbeEnemy* near = w.AddEnemy("Near", Vec3(0.0f, 0.0f, 5.0f));
  // The surface is 7.5 units away, just outside the first radius of 7 and inside the upgraded 8.5.
  ProbeEnemy* far = w.AddEnemy("Far", Vec3(0.0f, 0.0f, 8.0f));
  ProbeEnemy* little = w.AddEnemy("Little", Vec3(0.0f, 0.0f, -3.0f), "LittleEnemy");
  auto* nova = w.Take<game::NovaSkill>("Nova", game::SkillType::Active);
  // Room for three blasts at a cooldown of 1 second. The extra tenth keeps the third from falling
  // on the last frame.
  w.StepSeconds(3.1f);
  EXPECT_EQ(near->hits, (std::vector<float>{80.0f, 80.0f, 80.0f}));
  EXPECT_TRUE(far->hits.empty());
  // Well within the radius and on the enemy layer, so it is the tag that spares it. The frost aura
  // does hit this tag.
  EXPECT_TRUE(little->hits.empty());
  EXPECT_EQ(w.logs.Count("SUPERNOVAAAA!!"), 3);
  // The first upgrade adds 30 damage, 80 + 30 = 110, and the second adds 1.5 to the radius, 7 +
  // 1.5 = 8.5. The next blast shows both at once.
  nova->UpgradeSkill();
  nova->UpgradeSkill();
  EXPECT_EQ(w.logs.Count("Upgraded"), 2);
  // The offer text is the skill's own name, although the next record has a description line of its
  // own.
  EXPECT_EQ(nova->GetDescriptionText(), "Nova");
  w.StepSeconds(1.1f);
  EXPECT_EQ(far->hits, (std::vector<float>{110.0f}));
  EXPECT_FLOAT_EQ(near->hits.back(), 110.0f);
  // A cooldown reduction shortens the owned nova's cooldown.
  w.skills->UpdateCooldownMultiplier(0.5f);
  EXPECT_FLOAT_EQ(nova->cooldownTime, 0.5f);
  // The text has to match the logged message letter for letter, spelling included.
  EXPECT_EQ(w.logs.Count("Nova cooldown updtaed"), 1);
  const size_t before = near->hits.size();
  // The use under way keeps its second; then one blast every half second.
  w.StepSeconds(3.5f);
  // About 4.2 seconds have gone by, so the running use ends roughly 0.8 seconds from now.
  // Half-second blasts after it bring the count to about six, while the old cooldown would give
  // only three, so a minimum of five tells them apart.
  EXPECT_GE(near->hits.size(), before + 5);
}

TEST(SideBulletTest, SideBulletsPassThroughTheEnemyTheySplitFromAndReachTheOnesBesideItWhileTheHeroWalks) {
  World w;
  auto* side = w.Take<game::SideBulletScript>("Side", game::SkillType::Passive);
  ASSERT_NE(side, nullptr);
  EXPECT_TRUE(w.controller->SideBullet());
  // Taking the skill hands the pool on the skill's own object to the hero's weapon holder, which
  // is where side bullets are to come from.
  EXPECT_EQ(w.weapons->sideBulletPool.Get(), side->gameObject().GetComponent<game::ObjectPool>());
  ProbeEnemy* first = w.AddEnemy("First", Vec3(0.0f, 1.0f, 5.0f));
  ProbeEnemy* right = w.AddEnemy("Right", Vec3(4.0f, 1.0f, 5.0f));
  ProbeEnemy* left = w.AddEnemy("Left", Vec3(-4.0f, 1.0f, 5.0f));
  // The hero has no weapons, so the shot comes straight from the pool. The identity rotation
  // points it along +z, through the first enemy, and the damage is set by hand.
  engine::GameObject* shot = w.bullets->GetBulletFromPool(Vec3(0.0f, 1.0f, 0.0f));
  shot->transform().SetRotation(engine::kIdentity);
  shot->GetComponent<game::Bullet>()->SetBulletDamage(90.0f);
  for (int i = 0; i < 90; ++i) {
    // The hero walks away backwards: the side bullets fly on regardless.
    w.hero->transform().SetPosition(Vec3(0.0f, 0.0f, -0.02f * static_cast<float>(i)));
    w.engine.Step();
  }
  // A single entry, from the main bullet. A second one would mean that a side bullet had hurt the
  // enemy it started in.
  EXPECT_EQ(first->hits, (std::vector<float>{90.0f}));
  // 90 / 1.5 handed over, × 1 × (1 / 1.5 / 1) at the hit: 40.
  EXPECT_EQ(right->hits, (std::vector<float>{40.0f}));
  EXPECT_EQ(left->hits, (std::vector<float>{40.0f}));
}

// One row of the table: how many upgrades to apply after taking the skill, the hit count and
// damage multiplier then expected on the controller, and the hits for each enemy in the row.
// hitsPerEnemy needs four entries, because the test indexes it once for each of its four enemies.
struct DrillCase {
  const char* name;
  int upgrades;
  int hitCount;
  float drill;
  std::vector<size_t> hitsPerEnemy;
};

class DrillBulletTest : public ::testing::TestWithParam<DrillCase> {};

TEST_P(DrillBulletTest, BulletsPierceAsManyEnemiesAsTheRecordsSay) {
  const DrillCase& c = GetParam();
  World w;
  auto* drill = w.Take<game::DrillBulletSkill>("Drill", game::SkillType::Passive);
  for (int i = 0; i < c.upgrades; ++i) drill->UpgradeSkill();
  EXPECT_EQ(w.controller->BulletHitCount(), c.hitCount);
  EXPECT_FLOAT_EQ(w.controller->DrillBulletDamageMultiplier(), c.drill);
  std::vector<ProbeEnemy*> row;
  // Centres at 3, 5, 7 and 9 with radius 0.5 leave a gap of one unit between enemies, so the
  // bullet meets them one after another.
  for (int i = 0; i < 4; ++i) row.push_back(w.AddEnemy("Row" + std::to_string(i), Vec3(0.0f, 1.0f, 3.0f + 2.0f * i)));
  engine::GameObject* shot = w.bullets->GetBulletFromPool(Vec3(0.0f, 1.0f, 0.0f));
  shot->transform().SetRotation(engine::kIdentity);
  shot->GetComponent<game::Bullet>()->SetBulletDamage(100.0f);
  w.engine.Step(90);
  for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i]->hits.size(), c.hitsPerEnemy[i]) << "enemy " << i;
  // The hit is expected as a whole number with the fraction cut off. The expected value is
  // computed from the same float product instead of being written out, because 1.15 has no exact
  // float form.
  EXPECT_FLOAT_EQ(row[0]->hits[0], std::trunc(100.0f * c.drill));
}

INSTANTIATE_TEST_SUITE_P(Upgrades, DrillBulletTest,
                         ::testing::Values(DrillCase{"Taken", 0, 2, 1.0f, {1, 1, 0, 0}},
                                           DrillCase{"OneMoreEnemy", 1, 3, 1.0f, {1, 1, 1, 0}},
                                           DrillCase{"HarderToo", 2, 3, 1.15f, {1, 1, 1, 0}}),
                         [](const ::testing::TestParamInfo<DrillCase>& p) { return std::string(p.param.name); });

TEST(DamageIncreaseTest, TakingAddsItsAmountAndEachUpgradeItsRecordsPercentPoints) {
  World w;
  // "Damage" is the template's name. The skill calls itself "Damage Boost", which is what the log
  // and the offer text show.
  auto* boost = w.Take<game::DamageIncreaseSkill>("Damage", game::SkillType::Passive);
  ASSERT_NE(boost, nullptr);
  EXPECT_NEAR(w.controller->DamageMultiplier(), 1.155f, 1e-6f);
  EXPECT_NEAR(w.controller->totalAddedDamage, 0.155f, 1e-6f);
  EXPECT_EQ(w.logs.Count("Damage increase applied"), 1);
  boost->UpgradeSkill();
  // The two amounts use different units: damageIncreaseAmount is a fraction, while the record's 10
  // stands for percent points and adds 0.10. They add up, 1 + 0.155 + 0.10 = 1.255. Multiplying
  // would give about 1.27.
  EXPECT_NEAR(w.controller->DamageMultiplier(), 1.255f, 1e-6f);
  EXPECT_EQ(w.logs.Count("Damage Boost Upgraded"), 1);
  EXPECT_EQ(boost->GetDescriptionText(), "Damage Boost");
  EXPECT_EQ(boost->skillLevel, 2);
}

TEST(CooldownSkillTest, TwoReductionsOfATenthGivePointEightyOneAndTheOfferShowsThePercentages) {
  World w;
  // The nova is taken before the reduction, so the reduction has to reach a skill that is already
  // owned.
  auto* nova = w.Take<game::NovaSkill>("Nova", game::SkillType::Active);
  auto* cooldown = w.Take<game::CooldownSkill>("Cooldown", game::SkillType::Passive);
  EXPECT_NEAR(w.skills->CooldownMultiplier(), 0.9f, 1e-6f);
  // The first number is the reduction of the current level's record and the second that of the
  // next one, both as percentages.
  EXPECT_EQ(cooldown->GetDescriptionText(), "Skill cooldowns\n%10+10");
  cooldown->UpgradeSkill();
  // Reductions multiply: 0.9 × 0.9 = 0.81, where adding them would give 0.8.
  EXPECT_NEAR(w.skills->CooldownMultiplier(), 0.81f, 1e-6f);
  EXPECT_EQ(w.logs.Count("Upgrade cooldown skill"), 1);
  // The first number is still 10 and not 20: it is the current record's reduction, not the sum so
  // far. The 8 is the third record's 0.08.
  EXPECT_EQ(cooldown->GetDescriptionText(), "Skill cooldowns\n%10+8");
  // The nova owned before both ends as short as one taken after them.
  EXPECT_NEAR(nova->cooldownTime, 0.81f, 1e-6f);
  // Setting the level to 0 by hand produces the text for a skill not yet taken: the first record's
  // reduction alone, with nothing after a plus sign.
  cooldown->skillLevel = 0;
  EXPECT_EQ(cooldown->GetDescriptionText(), "Skill cooldowns\n%10");
}

}  // namespace
}  // namespace skill_kinds_test
