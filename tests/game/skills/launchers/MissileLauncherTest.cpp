// Missiles, grenades and blasts, the pooled hit effect, and the missile and launcher skills, all on
// the game's own templates: the missile's climb, the three ways its dive starts and where it lands
// with and without its enemy; a blast hurting each regular enemy once per entry for its lifetime; a
// grenade bursting only after touching the ground; a hit effect that plays only once handed out;
// the backpack arming on its first enemy, holding a ready volley until an enemy is in range and
// staying quiet after a loss; the launcher keeping its lock-on across a target's death and
// throwing one grenade per muzzle; both skills' upgrades; and both taken in the Level scene, where
// with the hands' weapons silent they alone kill enemies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Project.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/ui/Image.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/records/SkillData.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/LauncherSkill.h"
#include "game/skills/MissileSkill.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillController.h"
#include "game/skills/SkillShowcase.h"
#include "game/weapons/ExplosionVFXController.h"
#include "game/weapons/GrenadeBullet.h"
#include "game/weapons/GrenadeExplosion.h"
#include "game/weapons/Missile.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/GameWorld.h"

namespace launcher_test {
namespace {

using engine::Vec3;

// Records every hit it takes.
class ProbeEnemy : public game::Enemy {
 public:
  std::vector<float> hits;
  void OnTakeDamage(float damageAmount, bool critical) override {
    hits.push_back(damageAmount);
    EXPECT_FALSE(critical);
  }
};

float Horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Objects a pool has handed out and not taken back.
int Out(const game::TemplatePool& pool) { return pool.Made() - pool.Queued(); }

// The game's content on a code-built arena: a floor tagged "Ground" whose top is y = 0, the skill
// table and showcase, and a hero at the origin with health, target detection (10 units) and the
// skill inventory with its two mounts.
class Arena : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<testing_support::GameWorld>();
    content_ = testing_support::GameContent();
    if (!content_) return;
    engine::Scene& scene = Engine().scene();
    floor_ = scene.CreateObject("Floor");
    floor_->tag = "Ground";
    floor_->layer = Layer("Ground");
    auto* box = floor_->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(200.0f, 0.2f, 200.0f));
    box->SetCenter(Vec3(0.0f, -0.1f, 0.0f));

    engine::GameObject* strip = scene.CreateObject("SkillShowcase");
    auto* showcase = strip->AddComponent<game::SkillShowcase>();
    for (int i = 0; i < 8; ++i) {
      engine::GameObject* slot = scene.CreateObject("Item" + std::to_string(i), &strip->transform());
      auto* item = slot->AddComponent<game::SkillShowcaseItem>();
      item->skillIcon = slot->AddComponent<engine::Image>();
      item->skillFillImage = slot->AddComponent<engine::Image>();
      showcase->skillShowcaseItems.emplace_back(item);
    }
    chooser_ = scene.CreateObject("SkillController")->AddComponent<game::SkillController>();
    chooser_->skillUIElements = content_->FindRecord<game::SkillUIScriptable>("SkillTable");

    stats_.health = 100.0f;
    stats_.damageMultiplier = 1.0f;
    hero_ = scene.BeginBuild("Player");
    hero_->tag = "Player";
    hero_->layer = Layer("Player");
    hero_->AddComponent<game::PlayerController>()->playerStatsPersistent = &stats_;
    detector_ = hero_->AddComponent<game::PlayerEnemyDetection>();
    detector_->detectionRange = 10.0f;
    detector_->enemyLayer = 1u << Layer("Enemy");
    inventory_ = hero_->AddComponent<game::PlayerSkillController>();
    inventory_->maxSkillCapacity = 6;
    inventory_->ultiLoadAmountsOnEveryStage = {100};
    engine::GameObject* model = scene.CreateObject("Model", &hero_->transform());
    engine::GameObject* backpack = scene.CreateObject("MissileBackpackMount", &model->transform());
    backpack->transform().SetLocalPosition(Vec3(0.0f, 1.35f, -0.25f));
    pivot_ = scene.CreateObject("LauncherPivot", &hero_->transform());
    pivot_->transform().SetLocalPosition(Vec3(0.45f, 1.6f, -0.1f));
    engine::GameObject* launcherMount = scene.CreateObject("GrenadeLauncherMount", &pivot_->transform());
    inventory_->missleBackpackParent = backpack;
    inventory_->grenadeLauncherParent = launcherMount;
    scene.EndBuild(*hero_);
    Engine().Step();
  }

  engine::Engine& Engine() { return world_->engine(); }
  int Layer(const char* name) const { return content_->Project().LayerIndex(name); }
  const engine::Template* T(const char* name) const { return content_->FindTemplate(name); }

  ProbeEnemy* AddEnemy(const std::string& name, Vec3 at, const std::string& tag = "Enemy") {
    engine::GameObject* o = Engine().scene().CreateObject(name);
    o->tag = tag;
    o->layer = Layer("Enemy");
    o->transform().SetPosition(at);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    return o->AddComponent<ProbeEnemy>();
  }

  // A missile of the game's template, launched as the backpack launches it: at `from`, pointing up.
  game::Missile* Launch(Vec3 from, Vec3 waypoint, float damage) {
    engine::GameObject* o = T("Missile")->Instantiate(Engine().scene(), from, engine::Euler(-90.0f, 0.0f, 0.0f));
    auto* missile = o->GetComponent<game::Missile>();
    missile->SetMissile(waypoint, damage);
    return missile;
  }

  template <class S>
  S* Take(const std::string& skillName) {
    const game::SkillData* record = chooser_->skillUIElements->FindByName(skillName);
    EXPECT_NE(record, nullptr) << skillName;
    if (!record) return nullptr;
    inventory_->CreateSkillObject(record->skillPrefab, record->skillType);
    Engine().Step();
    for (const engine::Ref<game::SkillBase>& ref : inventory_->allSelectedSkills) {
      if (auto* s = dynamic_cast<S*>(ref.Get())) return s;
    }
    return nullptr;
  }

  template <class C>
  std::vector<C*> ActiveUnder(const engine::GameObject& parent) const {
    std::vector<C*> out;
    const engine::Transform& t = parent.transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
      engine::GameObject& o = t.GetChild(i)->gameObject();
      if (!o.ActiveSelf()) continue;
      if (C* c = o.GetComponent<C>()) out.push_back(c);
    }
    return out;
  }

  std::unique_ptr<testing_support::GameWorld> world_;
  const engine::Content* content_ = nullptr;
  game::PlayerStatsScriptable stats_;
  engine::GameObject* floor_ = nullptr;
  engine::GameObject* hero_ = nullptr;
  engine::GameObject* pivot_ = nullptr;
  game::PlayerEnemyDetection* detector_ = nullptr;
  game::PlayerSkillController* inventory_ = nullptr;
  game::SkillController* chooser_ = nullptr;
};

struct DiveCase {
  const char* name;
  float waypointHeight;
  float maxTimeToBeOnAir;
  float earliest;  // seconds after launch by which the dive may have started
  float latest;
};
void PrintTo(const DiveCase& c, std::ostream* os) { *os << c.name; }

class MissileDiveTest : public Arena, public ::testing::WithParamInterface<DiveCase> {};

TEST_P(MissileDiveTest, WithoutAnEnemyTheMissileClimbsDivesAtTheWaypointOrClimbLimitAndBlastsTheGroundBelow) {
  const DiveCase& c = GetParam();
  game::Missile* missile = Launch(Vec3(0.0f, 1.5f, 0.0f), Vec3(0.0f, c.waypointHeight, 0.0f), 45.9f);
  missile->maxTimeToBeOnAir = c.maxTimeToBeOnAir;
  EXPECT_FALSE(missile->selectedEnemy.Get());
  const engine::Ref<engine::GameObject> self = &missile->gameObject();
  const double launched = Engine().time().Now();
  while (!missile->missileOnPlayer && Engine().time().Now() - launched < 3.0) {
    Engine().Step();
    // Straight up while climbing: the waypoint is right above.
    EXPECT_NEAR(Horizontal(missile->transform().Position(), Vec3(0.0f)), 0.0f, 1e-3f);
  }
  const double dive = Engine().time().Now() - launched;
  EXPECT_GE(dive, c.earliest);
  EXPECT_LE(dive, c.latest);
  EXPECT_NEAR(missile->rb->Velocity().y, 14.0f, 0.05f);
  // In the dive it steers at the ground straight below itself, turning more slowly (9 drops to 4).
  Engine().Step(2);
  EXPECT_FLOAT_EQ(missile->rotationSpeed, 4.0f);
  EXPECT_FLOAT_EQ(missile->upTarget.y, 0.0f);
  EXPECT_LE(Horizontal(missile->upTarget, missile->transform().Position()), 14.0f * 0.02f + 1e-3f);
  game::GrenadeExplosion* blast = nullptr;
  for (int i = 0; i < 600 && !blast; ++i) {
    Engine().Step();
    blast = Engine().scene().FindObjectOfType<game::GrenadeExplosion>();
  }
  ASSERT_NE(blast, nullptr);
  const Vec3 at = blast->transform().Position();
  EXPECT_FLOAT_EQ(at.y, 0.1f);
  EXPECT_LT(Horizontal(at, Vec3(0.0f)), 6.0f);
  // Lying flat: its up points along the ground.
  EXPECT_NEAR(std::fabs(blast->transform().Up().y), 0.0f, 1e-4f);
  EXPECT_EQ(blast->damage, 45);
  Engine().Step();
  EXPECT_FALSE(self.Get()) << "a missile without a pool is destroyed at impact";
}

INSTANTIATE_TEST_SUITE_P(Cases, MissileDiveTest,
                         ::testing::Values(DiveCase{"WaypointWithinThreeAtLaunch", 4.0f, 10.0f, 0.0f, 0.05f},
                                           // 8.5 units away at 14 units per second: within 3 after about 0.39 s.
                                           DiveCase{"ReachingTheWaypoint", 10.0f, 10.0f, 0.35f, 0.45f},
                                           // Far above: the climb limit of 0.3 s starts the dive.
                                           DiveCase{"ClimbLimit", 100.0f, 0.3f, 0.3f, 0.36f}),
                         [](const ::testing::TestParamInfo<DiveCase>& p) { return std::string(p.param.name); });

TEST_F(Arena, AMissileWhoseEnemyDiesInTheDiveBlastsTheGroundBelowItselfNotTheEnemy) {
  ProbeEnemy* enemy = AddEnemy("Grunt", Vec3(6.0f, 0.0f, 0.0f));
  Engine().Step(2);  // gathered by the detector
  game::Missile* missile = Launch(Vec3(0.0f, 1.5f, 0.0f), Vec3(0.0f, 8.0f, 0.0f), 45.0f);
  EXPECT_EQ(missile->selectedEnemy.Get(), &enemy->gameObject());
  for (int i = 0; i < 120 && !missile->missileOnPlayer; ++i) Engine().Step();
  ASSERT_TRUE(missile->missileOnPlayer);
  Engine().Step(3);
  EXPECT_EQ(missile->upTarget, Vec3(6.0f, 0.0f, 0.0f)) << "diving onto its enemy";
  enemy->gameObject().SetActive(false);  // killed and back in its pool
  Engine().Step(2);
  EXPECT_FLOAT_EQ(missile->upTarget.y, 0.0f);
  EXPECT_LE(Horizontal(missile->upTarget, missile->transform().Position()), 14.0f * 0.02f + 1e-3f);
  game::GrenadeExplosion* blast = nullptr;
  for (int i = 0; i < 600 && !blast; ++i) {
    Engine().Step();
    blast = Engine().scene().FindObjectOfType<game::GrenadeExplosion>();
  }
  ASSERT_NE(blast, nullptr);
  EXPECT_FLOAT_EQ(blast->transform().Position().y, 0.1f);
  EXPECT_GT(Horizontal(blast->transform().Position(), Vec3(6.0f, 0.0f, 0.0f)), 1.0f);
  EXPECT_TRUE(enemy->hits.empty());
}

TEST_F(Arena, ABlastHurtsEachRegularEnemyOncePerEntryAndEndsAfterItsLifetime) {
  ProbeEnemy* inside = AddEnemy("Inside", Vec3(1.0f, 0.0f, 0.0f));
  ProbeEnemy* boss = AddEnemy("Boss", Vec3(0.0f, 0.0f, 1.0f), "BossEnemy");
  ProbeEnemy* little = AddEnemy("Little", Vec3(-1.0f, 0.0f, 0.0f), "LittleEnemy");
  ProbeEnemy* later = AddEnemy("Later", Vec3(20.0f, 0.0f, 0.0f));
  engine::GameObject* o =
      T("Blast_Missile")->Instantiate(Engine().scene(), Vec3(0.0f, 0.1f, 0.0f), engine::Euler(90.0f, 0.0f, 0.0f));
  auto* blast = o->GetComponent<game::GrenadeExplosion>();
  blast->damage = 30;
  blast->autoDestroyAfterXSec = 10.0f;  // long enough for every entry below
  Engine().Step(3);
  EXPECT_EQ(inside->hits, std::vector<float>{30.0f});
  EXPECT_TRUE(boss->hits.empty());
  EXPECT_TRUE(little->hits.empty());
  EXPECT_TRUE(later->hits.empty());
  later->transform().SetPosition(Vec3(0.0f, 0.0f, -1.5f));
  Engine().Step(10);
  EXPECT_EQ(later->hits, std::vector<float>{30.0f});
  EXPECT_EQ(inside->hits.size(), 1u) << "staying inside is not a second hit";
  inside->transform().SetPosition(Vec3(10.0f, 0.0f, 10.0f));
  Engine().Step(3);
  inside->transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
  Engine().Step(3);
  EXPECT_EQ(inside->hits.size(), 2u) << "leaving and coming back is a new entry";

  // The template's own lifetime: 0.4 s, then a blast without a pool is destroyed.
  const engine::Ref<engine::GameObject> second =
      T("Blast_Missile")->Instantiate(Engine().scene(), Vec3(30.0f, 0.1f, 0.0f), engine::kIdentity);
  world_->StepSeconds(0.35f);
  EXPECT_TRUE(second.Get());
  world_->StepSeconds(0.1f);
  EXPECT_FALSE(second.Get());
}

struct GrenadeCase {
  const char* name;
  const char* floorTag;
  bool bursts;
};
void PrintTo(const GrenadeCase& c, std::ostream* os) { *os << c.name; }

class GrenadeTest : public Arena, public ::testing::WithParamInterface<GrenadeCase> {};

TEST_P(GrenadeTest, AThrownGrenadeBurstsHalfASecondAfterTouchingTheGroundAndOnlyThen) {
  floor_->tag = GetParam().floorTag;
  engine::GameObject* o =
      T("Grenade")->Instantiate(Engine().scene(), Vec3(0.0f, 1.6f, 0.0f), engine::LookRotation(Vec3(0.0f, 1.0f, 1.0f)));
  auto* grenade = o->GetComponent<game::GrenadeBullet>();
  grenade->SetDamage(70);
  game::GrenadeExplosion* blast = grenade->explodeVFX.Get();
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->damage, 70);
  const engine::Ref<engine::GameObject> self = o;
  // The throw: 300 for one step of 0.02 s on 0.75 kg is 8 units per second along the facing.
  Engine().Step(3);
  ASSERT_TRUE(self.Get());
  EXPECT_GT(o->transform().Position().z, 0.0f);
  double lit = -1.0;
  Vec3 restingAt(0.0f);
  for (int i = 0; i < 240 && self.Get(); ++i) {
    if (lit < 0.0 && grenade->startTimer) lit = Engine().time().Now();
    restingAt = o->transform().Position();
    Engine().Step();
  }
  if (!GetParam().bursts) {
    ASSERT_TRUE(self.Get()) << "a grenade that never touches the ground stays";
    EXPECT_FALSE(grenade->startTimer);
    EXPECT_FALSE(blast->gameObject().ActiveSelf());
    EXPECT_EQ(blast->transform().Parent(), &o->transform());
    return;
  }
  EXPECT_FALSE(self.Get());
  ASSERT_GE(lit, 0.0);
  ASSERT_TRUE(blast->gameObject().ActiveSelf());
  EXPECT_NEAR(Engine().time().Now() - lit, 0.5, 0.05);
  EXPECT_LT(engine::Distance(blast->transform().Position(), restingAt), 0.3f) << "left where the grenade lay";
  // Landed a lob's length ahead.
  EXPECT_GT(restingAt.z, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Floors, GrenadeTest,
                         ::testing::Values(GrenadeCase{"Ground", "Ground", true},
                                           GrenadeCase{"UntaggedFloor", "Untagged", false}),
                         [](const ::testing::TestParamInfo<GrenadeCase>& p) { return std::string(p.param.name); });

TEST_F(Arena, APooledHitEffectPlaysOnlyOnceHandedOutAndGoesBackWhenItsParticlesEnd) {
  engine::GameObject* object = Engine().scene().CreateObject("HitPool");
  auto* pool = object->AddComponent<game::ObjectPool>();
  pool->bulletPrefab = T("Bullet_Player");
  pool->poolSize = 0;
  pool->bulletExplosionPrefab = T("VFX_BulletHit");
  pool->explosionPoolsize = 2;
  Engine().Step();
  std::vector<game::ExplosionVFXController*> made;
  for (int i = 0; i < object->transform().ChildCount(); ++i) {
    if (auto* e = object->transform().GetChild(i)->gameObject().GetComponent<game::ExplosionVFXController>())
      made.push_back(e);
  }
  ASSERT_EQ(made.size(), 2u);
  for (game::ExplosionVFXController* e : made) {
    EXPECT_FALSE(e->firstSpawn);
    EXPECT_FALSE(e->gameObject().ActiveSelf());
    EXPECT_FALSE(e->explosionEffect->IsPlaying());
    EXPECT_EQ(e->explosionPoolcontroller.Get(), pool);
  }
  engine::GameObject* hit = Engine().scene().CreateObject("Hit");
  // Two from the queue and a third made for the occasion: each shows at once, its ten sparks in
  // the effects' shared ring (its own emitter stays still).
  const size_t before = engine::Effects::Of(Engine()).BurstParticleCount();
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* effect = pool->GetExplosionFromPool(hit->transform());
    ASSERT_NE(effect, nullptr);
    auto* controller = effect->GetComponent<game::ExplosionVFXController>();
    EXPECT_TRUE(controller->Showing()) << i;
    EXPECT_FALSE(controller->explosionEffect->IsPlaying()) << i;
  }
  EXPECT_EQ(engine::Effects::Of(Engine()).BurstParticleCount(), before + 30);
  EXPECT_EQ(pool->explosionObjectPool.Made(), 3);
  // Back in the pool once the sparks are gone, not before.
  world_->StepSeconds(0.1f);
  EXPECT_EQ(pool->explosionObjectPool.Queued(), 0);
  world_->StepSeconds(0.4f);
  EXPECT_EQ(pool->explosionObjectPool.Queued(), 3);
  EXPECT_EQ(engine::Effects::Of(Engine()).BurstParticleCount(), before);
}

TEST_F(Arena, TheBackpackArmsOnItsFirstEnemyHoldsAReadyVolleyUntilAnEnemyIsInRangeAndIsQuietAfterALoss) {
  floor_->tag = "Untagged";  // missiles never land: the pool's hand-outs count every launch
  ProbeEnemy* enemy = AddEnemy("Grunt", Vec3(30.0f, 0.0f, 0.0f));
  auto* skill = Take<game::MissileSkill>("Homing Missiles");
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->transform().Parent(), &inventory_->missleBackpackParent->transform());
  EXPECT_EQ(skill->transform().LocalPosition(), Vec3(0.0f));
  game::ObjectPool* pool = skill->missilePool.Get();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->transform().Parent(), nullptr) << "the pool leaves the hero";
  game::SkillShowcaseItem* item = skill->showcaseItem.Get();
  ASSERT_NE(item, nullptr);
  skill->cooldownTime = 1.0f;
  skill->cooldowncounter = 0.5f;
  world_->StepSeconds(0.25f);
  EXPECT_NEAR(item->skillFillImage->FillAmount(), 0.25f, 0.03f);
  world_->StepSeconds(0.35f);
  ASSERT_TRUE(skill->canFire);
  // Ready with nothing in range: it waits and its cooldown does not run.
  world_->StepSeconds(1.5f);
  EXPECT_TRUE(skill->canFire);
  EXPECT_FALSE(skill->aiming);
  EXPECT_FLOAT_EQ(skill->cooldowncounter, 1.0f);
  EXPECT_EQ(Out(pool->objectPool), 0);

  // The first frame with an enemy in range only arms it; the volley leaves on the second.
  enemy->transform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
  Engine().Step();
  EXPECT_TRUE(skill->aiming);
  EXPECT_EQ(Out(pool->objectPool), 0);
  Engine().Step();
  EXPECT_EQ(Out(pool->objectPool), 2);
  EXPECT_FALSE(skill->canFire);
  EXPECT_FLOAT_EQ(item->skillFillImage->FillAmount(), 0.0f);
  std::vector<game::Missile*> volley = ActiveUnder<game::Missile>(pool->gameObject());
  ASSERT_EQ(volley.size(), 2u);
  for (size_t i = 0; i < volley.size(); ++i) {
    const engine::Transform& m = volley[i]->transform();
    EXPECT_LT(engine::Distance(m.Position(), skill->missileMuzzles[i]->transform().Position()), 0.3f) << i;
    EXPECT_EQ(volley[i]->selectedEnemy.Get(), &enemy->gameObject());
    EXPECT_FLOAT_EQ(volley[i]->damage, 45.0f);
    EXPECT_GT(m.Forward().y, 0.99f) << "launched straight up";
    EXPECT_LT(m.LocalScale().x, 0.5f) << "growing from the template's size";
  }

  // Afterwards it fires on the first frame it is ready: 1 s of cooldown is 60 frames.
  int frames = 0;
  while (Out(pool->objectPool) == 2 && frames < 120) {
    Engine().Step();
    ++frames;
  }
  EXPECT_EQ(Out(pool->objectPool), 4);
  EXPECT_NEAR(frames, 61, 1);

  // Out of range at the moment it becomes ready: it waits, then fires on the first frame with one.
  enemy->transform().SetPosition(Vec3(30.0f, 0.0f, 0.0f));
  world_->StepSeconds(1.5f);
  EXPECT_TRUE(skill->canFire);
  EXPECT_EQ(Out(pool->objectPool), 4);
  enemy->transform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
  Engine().Step();
  EXPECT_EQ(Out(pool->objectPool), 6);

  // After a loss nothing leaves again, even once ready with an enemy in range.
  game::EventManager::LoseEvent();
  world_->StepSeconds(3.0f);
  EXPECT_EQ(Out(pool->objectPool), 6);
}

TEST_F(Arena, ALauncherKeepsItsLockOnAcrossItsTargetsDeathAndTurnsItsPivotOverTheTarget) {
  ProbeEnemy* first = AddEnemy("First", Vec3(4.0f, 0.0f, 0.0f));
  ProbeEnemy* second = AddEnemy("Second", Vec3(0.0f, 0.0f, 7.0f));
  auto* skill = Take<game::LauncherSkill>("Grenade Launcher");
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->transform().Parent(), &inventory_->grenadeLauncherParent->transform());
  EXPECT_EQ(skill->rotatingObject.Get(), pivot_);
  game::ObjectPool* pool = skill->grenadePool.Get();
  ASSERT_NE(pool, nullptr);
  skill->lockOnTargetTime = 0.5f;
  skill->cooldowncounter = 0.0f;
  for (int i = 0; i < 120 && skill->lockTargetTimer < 0.25f; ++i) Engine().Step();
  ASSERT_TRUE(skill->aiming);
  EXPECT_EQ(skill->randomEnemy.Get(), &first->gameObject());
  EXPECT_EQ(Out(pool->objectPool), 0);
  const float progress = skill->lockTargetTimer;
  first->gameObject().SetActive(false);
  Engine().Step();
  EXPECT_FLOAT_EQ(skill->lockTargetTimer, progress) << "no lock-on without a target, none lost";
  // The rest of the lock-on, about 0.25 s, not a new 0.5 s.
  int frames = 0;
  while (Out(pool->objectPool) == 0 && frames < 120) {
    Engine().Step();
    ++frames;
  }
  EXPECT_EQ(skill->randomEnemy.Get(), &second->gameObject());
  EXPECT_EQ(Out(pool->objectPool), 1);
  EXPECT_LE(frames, 18);
  EXPECT_GE(frames, 14);
  EXPECT_FLOAT_EQ(skill->lockTargetTimer, 0.0f);
  EXPECT_FALSE(skill->canFire);
  // The lock-on does not run while cooling down.
  world_->StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(skill->lockTargetTimer, 0.0f);
  // The pivot has turned toward the point 10 units over the target.
  const Vec3 p = pivot_->transform().Position();
  const Vec3 aim = engine::Normalized(Vec3(0.0f, 10.0f, 7.0f) - p);
  EXPECT_GT(glm::dot(pivot_->transform().Forward(), aim), 0.99f);
}

TEST_F(Arena, ALauncherOfCapacityThreeThrowsOneGrenadeFromEachOfItsFirstThreeMuzzlesAndTheBlastsComeHome) {
  ProbeEnemy* enemy = AddEnemy("Grunt", Vec3(3.0f, 0.0f, 5.0f));
  auto* skill = Take<game::LauncherSkill>("Grenade Launcher");
  ASSERT_NE(skill, nullptr);
  for (int i = 0; i < 3; ++i) skill->UpgradeSkill();
  EXPECT_EQ(skill->capacity, 3);
  EXPECT_FLOAT_EQ(skill->skillDamage, 70.0f);
  game::ObjectPool* pool = skill->grenadePool.Get();
  // Aimed and held first: the pivot keeps still at the volley, so the muzzles are where they were.
  skill->cooldowncounter = 0.0f;
  skill->lockOnTargetTime = 100.0f;
  world_->StepSeconds(2.0f);
  skill->lockOnTargetTime = 0.0f;
  Engine().Step();
  std::vector<game::GrenadeBullet*> grenades = ActiveUnder<game::GrenadeBullet>(pool->gameObject());
  ASSERT_EQ(grenades.size(), 3u);
  for (size_t m = 0; m < skill->muzzles.size(); ++m) {
    const engine::Transform& muzzle = skill->muzzles[m]->transform();
    int at = 0;
    for (game::GrenadeBullet* g : grenades) {
      if (engine::Distance(g->transform().Position(), muzzle.Position()) < 1e-3f) {
        ++at;
        EXPECT_GT(glm::dot(g->transform().Forward(), muzzle.Forward()), 0.9999f);
        EXPECT_EQ(g->explodeVFX->damage, 70);
      }
    }
    EXPECT_EQ(at, m < 3 ? 1 : 0) << "muzzle " << m;
  }
  // Each grenade lands, bursts and goes back to the pool; its blast comes back under it.
  skill->cooldowncounter = 100.0f;  // no second volley meanwhile
  world_->StepSeconds(3.0f);
  EXPECT_EQ(pool->objectPool.Queued(), pool->objectPool.Made());
  for (game::GrenadeBullet* g : grenades) {
    EXPECT_EQ(g->explodeVFX->transform().Parent(), &g->transform());
    EXPECT_FALSE(g->explodeVFX->gameObject().ActiveSelf());
    EXPECT_EQ(g->explodeVFX->transform().LocalPosition(), Vec3(0.0f));
  }
  EXPECT_FALSE(enemy->hits.empty()) << "lobbed over a grunt 6 units away";
}

TEST_F(Arena, BothSkillsApplyTheirUpgradeRecordsAndOnlyTheBackpackTakesALaterCooldownReduction) {
  auto* missiles = Take<game::MissileSkill>("Homing Missiles");
  auto* launcher = Take<game::LauncherSkill>("Grenade Launcher");
  ASSERT_TRUE(missiles && launcher);
  struct Step {
    const char* missileText;
    int missiles;
    float missileDamage;
    float missileCooldown;
    const char* launcherText;
    int grenades;
    float grenadeDamage;
    float launcherCooldown;
  };
  const Step steps[] = {
      {"+1 missile", 2, 45, 4.0f, "+1 grenade", 1, 50, 3.0f},
      {"+15 damage", 3, 45, 4.0f, "+20 damage", 2, 50, 3.0f},
      {"+1 missile, faster reload", 3, 60, 4.0f, "+1 grenade, faster reload", 2, 70, 3.0f},
      {"+2 missiles, +20 damage", 4, 60, 3.5f, "+25 damage, faster reload", 3, 70, 2.5f},
      {"MAX", 6, 80, 3.5f, "MAX", 3, 95, 2.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.missileText);
    EXPECT_EQ(missiles->GetDescriptionText(), s.missileText);
    EXPECT_EQ(missiles->projectileCount, s.missiles);
    EXPECT_FLOAT_EQ(missiles->skillDamage, s.missileDamage);
    EXPECT_FLOAT_EQ(missiles->cooldownTime, s.missileCooldown);
    EXPECT_EQ(launcher->GetDescriptionText(), s.launcherText);
    EXPECT_EQ(launcher->capacity, s.grenades);
    EXPECT_FLOAT_EQ(launcher->skillDamage, s.grenadeDamage);
    EXPECT_FLOAT_EQ(launcher->cooldownTime, s.launcherCooldown);
    if (missiles->skillLevel < 5) {
      missiles->UpgradeSkill();
      launcher->UpgradeSkill();
    }
  }
  EXPECT_TRUE(missiles->AtMaxLevel());
  EXPECT_TRUE(launcher->AtMaxLevel());
  inventory_->UpdateCooldownMultiplier(0.1f);
  EXPECT_FLOAT_EQ(missiles->cooldownTime, 3.5f * 0.9f);
  EXPECT_FLOAT_EQ(launcher->cooldownTime, 2.0f);
  EXPECT_EQ(world_->logs().Count("Homing Missiles cooldown updtaed"), 1);
}

TEST_F(Arena, WinningTakesBothSkillsAwayWithTheirPoolsAndWhatIsInFlight) {
  ProbeEnemy* enemy = AddEnemy("Grunt", Vec3(5.0f, 0.0f, 0.0f));
  auto* missiles = Take<game::MissileSkill>("Homing Missiles");
  auto* launcher = Take<game::LauncherSkill>("Grenade Launcher");
  ASSERT_TRUE(missiles && launcher);
  const engine::Ref<game::ObjectPool> missilePool = missiles->missilePool.Get();
  const engine::Ref<game::ObjectPool> grenadePool = launcher->grenadePool.Get();
  missiles->cooldowncounter = 0.0f;
  Engine().Step(3);
  ASSERT_EQ(Out(missilePool->objectPool), 2);
  game::EventManager::WinEvent();
  Engine().Step(2);
  EXPECT_FALSE(missilePool.Get());
  EXPECT_FALSE(grenadePool.Get());
  EXPECT_EQ(Engine().scene().FindObjectOfType<game::Missile>(), nullptr);
  world_->StepSeconds(2.0f);
  EXPECT_TRUE(enemy->hits.empty());
}

// The Level scene with the game's table: both skills are among the offers, are taken onto the
// hero's mounts and, with the hands' weapons silent, alone kill enemies.
TEST(LauncherLevelTest, BothSkillsAreOfferedTakenOntoTheHerosMountsAndKillEnemiesByThemselves) {
  testing_support::LevelWorld level;
  if (!testing_support::GameContent()) return;
  level.StepSeconds(6.0f);  // landed
  game::SkillController* chooser = game::SkillController::Instance.Get();
  game::PlayerSkillController* inventory = game::PlayerSkillController::Instance.Get();
  ASSERT_TRUE(chooser && inventory);
  bool offeredMissiles = false;
  bool offeredLauncher = false;
  for (int i = 0; i < 200 && !(offeredMissiles && offeredLauncher); ++i) {
    for (const game::SkillData* d : chooser->SelectSkillsForLevelUpWindow()) {
      offeredMissiles |= d->skillName == "Homing Missiles";
      offeredLauncher |= d->skillName == "Grenade Launcher";
    }
  }
  EXPECT_TRUE(offeredMissiles);
  EXPECT_TRUE(offeredLauncher);
  for (const char* name : {"Homing Missiles", "Grenade Launcher"}) {
    const game::SkillData* record = chooser->skillUIElements->FindByName(name);
    ASSERT_NE(record, nullptr) << name;
    chooser->OnSelectSkill(record->skillPrefab, record->skillType);
  }
  level.engine().Step();
  engine::GameObject* hero = &inventory->gameObject();
  if (auto* weapons = hero->GetComponent<game::WeaponUser>()) weapons->StopShooting();
  game::MissileSkill* missiles = nullptr;
  game::LauncherSkill* launcher = nullptr;
  for (const engine::Ref<game::SkillBase>& ref : inventory->allSelectedSkills) {
    if (auto* m = dynamic_cast<game::MissileSkill*>(ref.Get())) missiles = m;
    if (auto* l = dynamic_cast<game::LauncherSkill*>(ref.Get())) launcher = l;
  }
  ASSERT_TRUE(missiles && launcher);
  EXPECT_EQ(missiles->transform().Parent(), &inventory->missleBackpackParent->transform());
  EXPECT_EQ(launcher->transform().Parent(), &inventory->grenadeLauncherParent->transform());
  EXPECT_EQ(launcher->rotatingObject.Get(), &inventory->grenadeLauncherParent->transform().Parent()->gameObject());
  // Level-ups would pause the game for a window: without the chooser they offer nothing.
  level.engine().scene().Destroy(&chooser->gameObject());
  // A volley shows as more objects out of a pool than the frame before.
  int missileVolleys = 0;
  int grenadeVolleys = 0;
  int missilesOut = Out(missiles->missilePool->objectPool);
  int grenadesOut = Out(launcher->grenadePool->objectPool);
  for (int i = 0; i < 60 * 40; ++i) {
    level.engine().Step();
    const int m = Out(missiles->missilePool->objectPool);
    const int g = Out(launcher->grenadePool->objectPool);
    missileVolleys += m > missilesOut;
    grenadeVolleys += g > grenadesOut;
    missilesOut = m;
    grenadesOut = g;
  }
  const int kills = game::LevelManager::Instance ? game::LevelManager::Instance->TotalKill() : 0;
  std::printf("missile volleys %d, grenade volleys %d, kills %d\n", missileVolleys, grenadeVolleys, kills);
  EXPECT_GT(missileVolleys, 3);
  EXPECT_GT(grenadeVolleys, 3);
  EXPECT_GT(kills, 0);
  // Everything came back to be used again: no pool grew past what it made at the start.
  EXPECT_EQ(missiles->missilePool->objectPool.Made(), 12);
  EXPECT_EQ(missiles->missilePool->explosionObjectPool.Made(), 12);
  EXPECT_EQ(launcher->grenadePool->objectPool.Made(), 8);
  if (level.logs().Contains("no SkillController in the scene")) {
    level.logs().ExpectContains("PlayerController: no SkillController in the scene; level-ups offer no skills");
  }
}

}  // namespace
}  // namespace launcher_test
