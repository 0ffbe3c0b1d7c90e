// The gun drone and the mines with the game's own templates (Skill_GunDrone, Bullet_Drone,
// Skill_Mines, Mine) and layers, on a code-built arena with real physics: the drone's bobbing
// without a target, its shots of truncated damage at the closest enemy of every kind, the target
// taken over a frame after it dies, the clamped pitch, its upgrades and cooldown reductions; mines
// dropped at the hero's feet, set off by any enemy but hurting only regular ones, going off in a
// chain, keeping what they were armed with through upgrades and coming back to their pool; both
// skills quiet after a loss; and both taken in the Level scene.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameSetup.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"
#include "game/enemies/SkillBulletObjectPool.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/records/SkillData.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/DroneSkill.h"
#include "game/skills/MineController.h"
#include "game/skills/MineSkill.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillController.h"
#include "game/skills/SkillShowcase.h"
#include "game/weapons/GrenadeExplosion.h"
#include "tests/support/GameWorld.h"

namespace drone_mine_test {
namespace {

using engine::Vec3;

// Records every hit it takes.
class ProbeEnemy : public game::Enemy {
 public:
  // One entry per hit in the order taken, so a test can compare the number of hits and their
  // amounts at once.
  std::vector<float> hits;
  int criticals = 0;
  // Only notes the hit and does not call the base handler, so a probe stays in the scene however
  // much it takes. Tests switch its object off to stand for its death.
  void OnTakeDamage(float damageAmount, bool criticHit) override {
    hits.push_back(damageAmount);
    if (criticHit) ++criticals;
  }
};

// Brings an angle above 180 to its negative form, so 350 becomes -10 while 25 stays 25. A positive
// result means looking down, as in the pitch cases below.
float Pitch(const engine::Transform& t) {
  const float x = engine::ToEuler(t.Rotation()).x;
  return x > 180.0f ? x - 360.0f : x;
}

// The game's content and systems; the skill table and showcase, the hero's bullet pool (for hit
// effects), the skill-bullet pool and a hero (health, enemy detection over the Enemy layer, skill
// inventory) at the origin.
class Arena : public ::testing::Test {
 protected:
  // Builds the showcase, the skill table and the pools first and the hero last, then lets one
  // frame run before the test body.
  void SetUp() override {
    content_ = testing_support::GameContent();
    // world_ stays null in this case, and TearDown's reset of a null pointer does nothing.
    if (!content_) return;
    world_ = std::make_unique<testing_support::GameWorld>();
    enemyLayer_ = content_->Project().LayerIndex("Enemy");
    // The index is shifted into a mask further down, and a shift by a negative number is
    // undefined. A fatal failure here also keeps the test body from running.
    ASSERT_GE(enemyLayer_, 0);
    engine::Scene& scene = world_->engine().scene();
    engine::GameObject* strip = scene.CreateObject("SkillShowcase");
    auto* showcase = strip->AddComponent<game::SkillShowcase>();
    // As many slots as the maxSkillCapacity given to the hero below.
    for (int i = 0; i < 8; ++i) {
      engine::GameObject* slot = scene.CreateObject("Item" + std::to_string(i), &strip->transform());
      auto* item = slot->AddComponent<game::SkillShowcaseItem>();
      item->skillIcon = slot->AddComponent<engine::Image>();
      item->skillFillImage = scene.CreateObject("Fill", &slot->transform())->AddComponent<engine::Image>();
      showcase->skillShowcaseItems.emplace_back(item);
    }
    scene.CreateObject("SkillController")->AddComponent<game::SkillController>()->skillUIElements =
        content_->FindRecord<game::SkillUIScriptable>("SkillTable");
    auto* bullets = scene.CreateObject("PlayerBulletPool")->AddComponent<game::ObjectPool>();
    bullets->bulletPrefab = content_->FindTemplate("Bullet_Player");
    bullets->poolSize = 1;
    bullets->bulletExplosionPrefab = content_->FindTemplate("VFX_BulletHit");
    bullets->explosionPoolsize = 4;
    droneBullets_ = scene.CreateObject("SkillBulletPool")->AddComponent<game::SkillBulletObjectPool>();
    droneBullets_->bulletPrefab = content_->FindTemplate("Bullet_Drone");
    // The shooting test expects no more than these four bullets to be made, so raise both
    // together.
    droneBullets_->poolSize = 4;
    stats_.health = 100.0f;
    stats_.damageMultiplier = 1.0f;
    // The hero's components are added and their fields filled between BeginBuild and EndBuild, so
    // stats, detection and capacity are in place by the time the object is finished.
    hero_ = scene.BeginBuild("Player");
    hero_->tag = "Player";
    hero_->layer = content_->Project().LayerIndex("Player");
    hero_->AddComponent<game::PlayerController>()->playerStatsPersistent = &stats_;
    auto* detection = hero_->AddComponent<game::PlayerEnemyDetection>();
    detection->rotatingObject = hero_;
    // Target positions in the tests are chosen around this reach: those at 6 to 8 units are seen,
    // the one at 11 is not.
    detection->detectionRange = 10.0f;
    // A mask with one bit per layer, not the index itself: index 3 would give 8.
    detection->enemyLayer = 1u << enemyLayer_;
    skills_ = hero_->AddComponent<game::PlayerSkillController>();
    skills_->maxSkillCapacity = 8;
    skills_->ultiLoadAmountsOnEveryStage = {100};
    scene.EndBuild(*hero_);
    Step();
  }
  // The hero's PlayerController holds a pointer to stats_, which is declared after world_ and so
  // would be destroyed before it. Dropping the world here makes the hero go first.
  void TearDown() override { world_.reset(); }

  void Step(int frames = 1) { world_->engine().Step(frames); }
  // Sixty frames make a second, so 1.25 s is 75 frames. Rounding keeps a product that lands just
  // under a whole number from losing a frame.
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.0f))); }

  // Takes the skill of the game's table named `name`, as a chosen offer does.
  template <class S>
  S* Take(const std::string& name) {
    const game::SkillData* record = game::SkillController::Instance->skillUIElements->FindByName(name);
    // A fatal ASSERT needs a function returning void, so this one records the failure and returns
    // null by hand.
    EXPECT_NE(record, nullptr) << name;
    if (!record) return nullptr;
    skills_->CreateSkillObject(record->skillPrefab, record->skillType);
    Step();
    for (const engine::Ref<game::SkillBase>& ref : skills_->allSelectedSkills) {
      // An empty reference casts to null as well and is passed over.
      if (auto* s = dynamic_cast<S*>(ref.Get())) return s;
    }
    ADD_FAILURE() << "no " << name << " taken";
    return nullptr;
  }

  // The layer is the same for every probe and only the tag varies, so differences between the tag
  // cases come from the tag alone. The radius of 0.5 adds to any reach: a blast of radius 3
  // touches a probe whose centre is up to 3.5 away.
  ProbeEnemy* AddEnemy(const std::string& name, Vec3 at, const std::string& tag = "Enemy") {
    engine::GameObject* o = world_->engine().scene().CreateObject(name);
    o->tag = tag;
    o->layer = enemyLayer_;
    o->transform().SetPosition(at);
    o->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    return o->AddComponent<ProbeEnemy>();
  }

  // A mine dropped at `at` by the skill (the hero stands there for the drop, then goes home).
  game::MineController* DropAt(game::MineSkill& skill, Vec3 at) {
    hero_->transform().SetPosition(at);
    // Fires directly, whatever the skill's cooldown says.
    skill.Fire();
    hero_->transform().SetPosition(Vec3(0.0f));
    std::vector<game::MineController*> mines;
    // Finds only active objects, so mines waiting in the pool do not turn up here.
    world_->engine().scene().FindObjectsOfType(mines);
    for (game::MineController* m : mines) {
      // The mine is known by its place alone. Two active mines must therefore not share a spot, or
      // the first one found would be returned for both drops.
      if (engine::Distance(m->transform().Position(), at) < 1e-4f) return m;
    }
    ADD_FAILURE() << "no mine at the drop";
    return nullptr;
  }

  // The mine skill with its own cooldown held off, so only the test drops mines.
  game::MineSkill* TakeMinesHeld() {
    auto* mines = Take<game::MineSkill>("Mines");
    // Far more seconds than any test steps through. A test that wants a drop from the cooldown
    // sets the counter again.
    if (mines) mines->cooldowncounter = 1e6f;
    return mines;
  }

  // Reads the collider that physics works with, not the mine's damageArea, so a test can tell
  // whether the area really reached the blast.
  static float BlastRadius(const game::MineController& mine) {
    return mine.explosion->gameObject().GetComponent<engine::SphereCollider>()->radius;
  }

  engine::Content* content_ = nullptr;
  std::unique_ptr<testing_support::GameWorld> world_;
  int enemyLayer_ = -1;
  game::PlayerStatsScriptable stats_;
  // This pointer and the next two point into objects owned by world_ and are valid only until
  // TearDown.
  game::SkillBulletObjectPool* droneBullets_ = nullptr;
  engine::GameObject* hero_ = nullptr;
  game::PlayerSkillController* skills_ = nullptr;
};

using DroneTest = Arena;

// Follows the drone for 240 frames, four seconds, noting its lowest and highest point and every
// change of direction.
TEST_F(DroneTest, WithoutATargetItBobsBetweenItsHeightsTurnsNotAndItsShotCounterStandsStill) {
  auto* drone = Take<game::DroneSkill>("Gun Drone");
  ASSERT_NE(drone, nullptr);
  EXPECT_EQ(drone->gameObject().transform().Parent(), &hero_->transform());
  EXPECT_EQ(drone->bulletPool.Get(), droneBullets_);
  // Its centre is about 11.05 from the hero, so even its near side, half a unit closer, lies
  // outside the range of 10.
  ProbeEnemy* far = AddEnemy("Far", Vec3(0.0f, 1.0f, 11.0f));  // beyond the hero's detection
  const engine::Quat facing = drone->transform().Rotation();
  const float dt = 1.0f / 60.0f;
  float low = 1e9f, high = -1e9f, last = drone->transform().Position().y;
  int turns = 0;
  float lastMove = 0.0f;
  for (int i = 0; i < 240; ++i) {
    Step();
    const float y = drone->transform().Position().y;
    // A frame's move may not exceed speed times frame time, which rules out a jump, also at the
    // turning points. The small addition covers float rounding.
    EXPECT_LE(std::fabs(y - last), drone->animSpeed * dt + 1e-4f);
    // Two moves of opposite sign have a negative product. lastMove keeps the last move that was
    // not zero, so a frame of standing still cannot hide a turn.
    if ((y - last) * lastMove < 0.0f) ++turns;
    if (y != last) lastMove = y - last;
    low = std::min(low, y);
    high = std::max(high, y);
    last = y;
  }
  // It turns back once within 0.2 of an end.
  EXPECT_GE(turns, 2);
  EXPECT_GE(low, drone->minYaxis);
  EXPECT_LE(low, drone->minYaxis + game::DroneSkill::kTurnBackDistance);
  EXPECT_LE(high, drone->maxYaxis);
  EXPECT_GE(high, drone->maxYaxis - game::DroneSkill::kTurnBackDistance);
  EXPECT_LT(engine::Angle(drone->transform().Rotation(), facing), 1e-3f);
  // The counter still holds its full starting value after four seconds, so no time was counted
  // towards a shot.
  EXPECT_FLOAT_EQ(drone->fireRateCounter, drone->fireRate);
  EXPECT_EQ(drone->nearestEnemy.Get(), nullptr);
  // Made counts the bullets ever created and Queued those waiting, so equal numbers mean that none
  // is in flight. The tests below use the same check to see that all bullets came back.
  EXPECT_EQ(droneBullets_->objectPool.Queued(), droneBullets_->objectPool.Made());
  EXPECT_TRUE(far->hits.empty());
}

// First is about 6.1 from the hero and Second about 7.9. Both are within the detection range, so
// distance alone decides between them.
TEST_F(DroneTest, ShootsTheClosestEnemyWithTruncatedDamageAndTakesTheNextOneAFrameAfterItDies) {
  ProbeEnemy* first = AddEnemy("First", Vec3(0.0f, 1.0f, 6.0f));
  ProbeEnemy* second = AddEnemy("Second", Vec3(-5.0f, 1.0f, 6.0f));
  auto* drone = Take<game::DroneSkill>("Gun Drone");
  ASSERT_NE(drone, nullptr);
  // Rounding would give 13 and truncation gives 12, so the value tells the two apart.
  drone->skillDamage = 12.9f;
  // At 0.35 s a shot, five fit into two seconds, at 0.35 to 1.75. Asking for three hits leaves
  // room for bullets still on their way.
  StepSeconds(2.0f);
  EXPECT_EQ(drone->nearestEnemy.Get(), &first->gameObject());
  // Shots every 0.35 s from the first third of a second on.
  ASSERT_GE(first->hits.size(), 3u);
  for (float h : first->hits) EXPECT_FLOAT_EQ(h, 12.0f);
  EXPECT_EQ(first->criticals, 0);
  EXPECT_TRUE(second->hits.empty());

  first->gameObject().SetActive(false);
  Step();
  // One frame is enough for the drone to let go of the inactive target and pick the other.
  EXPECT_EQ(drone->nearestEnemy.Get(), &second->gameObject());
  StepSeconds(1.5f);
  EXPECT_GE(second->hits.size(), 2u);
  // Every bullet came back: the pool made no more than it needed at once.
  StepSeconds(1.0f);
  // With no target left nothing new is fired, so the second that follows only has to bring home
  // the bullets still flying.
  second->gameObject().SetActive(false);
  StepSeconds(1.0f);
  EXPECT_EQ(droneBullets_->objectPool.Queued(), droneBullets_->objectPool.Made());
  // Four is the poolSize from SetUp, so the pool never had to grow.
  EXPECT_LE(droneBullets_->objectPool.Made(), 4);
}

// The name becomes part of the test's name, where only letters, digits and underscores are
// allowed.
struct TagCase {
  const char* name;
  const char* tag;
};

class DroneBulletTagTest : public Arena, public ::testing::WithParamInterface<TagCase> {};

TEST_P(DroneBulletTagTest, EveryKindOfEnemyIsShotAndTheBulletReturns) {
  ProbeEnemy* enemy = AddEnemy("Target", Vec3(2.0f, 1.0f, 7.0f), GetParam().tag);
  auto* drone = Take<game::DroneSkill>("Gun Drone");
  ASSERT_NE(drone, nullptr);
  StepSeconds(1.5f);
  // Fatal, because the next line reads the first hit.
  ASSERT_FALSE(enemy->hits.empty());
  // The damage of a newly taken drone, left as the template gives it.
  EXPECT_FLOAT_EQ(enemy->hits[0], 14.0f);
  enemy->gameObject().SetActive(false);
  StepSeconds(1.0f);
  EXPECT_EQ(droneBullets_->objectPool.Queued(), droneBullets_->objectPool.Made());
}

INSTANTIATE_TEST_SUITE_P(Tags, DroneBulletTagTest,
                         ::testing::Values(TagCase{"Enemy", "Enemy"}, TagCase{"BossEnemy", "BossEnemy"},
                                           TagCase{"LittleEnemy", "LittleEnemy"}),
                         [](const ::testing::TestParamInfo<TagCase>& p) { return std::string(p.param.name); });

struct PitchCase {
  const char* name;
  // Added to the drone's own position, so the cases hold at whatever height the drone starts.
  Vec3 offset;  // of the target from the drone
  float pitch;  // of the body once turned, degrees (positive: down)
};

class DronePitchTest : public Arena, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(DronePitchTest, TheBodysPitchStaysWithinTheClampWhileTheGunAimsStraight) {
  auto* drone = Take<game::DroneSkill>("Gun Drone");
  ASSERT_NE(drone, nullptr);
  // Stops the bobbing before the position is read. A drone that went on moving would change the
  // angle to the target and with it the expected pitch.
  drone->animSpeed = 0.0f;
  const Vec3 target = drone->transform().Position() + GetParam().offset;
  AddEnemy("Target", target);
  // Gives the body time to finish turning, since the pitch is then compared to within 0.05
  // degrees.
  StepSeconds(0.5f);
  ASSERT_NE(drone->nearestEnemy.Get(), nullptr);
  // The expected 25 degrees in the cases are this clamp written out, so a change of the template's
  // clamp shows up here first.
  EXPECT_NEAR(drone->verticalRotationClamp, 25.0f, 1e-6f);
  EXPECT_NEAR(Pitch(drone->transform()), GetParam().pitch, 0.05f);
  const engine::Transform& mount = drone->muzzleParenttoRotate->transform();
  // A dot product above 0.999 means the gun is less than about 2.6 degrees off the target, even
  // where the body is held at its clamp.
  EXPECT_GT(glm::dot(mount.Forward(), engine::Normalized(target - mount.Position())), 0.999f);
}

// Three down over three ahead is 45 degrees and is cut to 25. One down over eight ahead is about
// 7.1 and stays as it is. Straight up is -90, which reads as 270 and is cut to 25 as well.
INSTANTIATE_TEST_SUITE_P(Targets, DronePitchTest,
                         // An upward look comes as a pitch in [0, 360) and so clamps to the top of the range.
                         ::testing::Values(PitchCase{"StraightAbove", Vec3(0.0f, 4.0f, 0.0f), 25.0f},
                                           PitchCase{"SteeplyBelow", Vec3(0.0f, -3.0f, 3.0f), 25.0f},
                                           PitchCase{"SlightlyBelow", Vec3(0.0f, -1.0f, 8.0f),
                                                     glm::degrees(std::atan(1.0f / 8.0f))}),
                         [](const ::testing::TestParamInfo<PitchCase>& p) { return std::string(p.param.name); });

// Follows the fire rate through its steps: 0.35 becomes 0.315 by the early reduction, 0.245 after
// three upgrades and 0.2205 by the second reduction.
TEST_F(DroneTest, UpgradesAddDamageRangeAndRateAndEachCooldownReductionIsTakenOnce) {
  // Comes before the drone exists, so the drone has to pick the reduction up when it is taken.
  skills_->UpdateCooldownMultiplier(0.1f);
  auto* drone = Take<game::DroneSkill>("Gun Drone");
  ASSERT_NE(drone, nullptr);
  // Taken after one reduction.
  EXPECT_NEAR(drone->fireRate, 0.35f * 0.9f, 1e-6f);
  // The text describes the upgrade that comes next, so it is read before the upgrades are applied.
  EXPECT_EQ(drone->GetDescriptionText(), "+6 damage");
  for (int i = 0; i < 3; ++i) drone->UpgradeSkill();
  EXPECT_FLOAT_EQ(drone->skillDamage, 26.0f);
  EXPECT_FLOAT_EQ(drone->skillRange, 14.0f);
  // The upgrades take 0.07 s off the already reduced rate and are not scaled by the reduction
  // themselves.
  EXPECT_NEAR(drone->fireRate, 0.35f * 0.9f - 0.07f, 1e-6f);
  EXPECT_EQ(drone->GetDescriptionText(), "Much faster shots");
  // Owned when the second arrives: the second tenth only, not the first again.
  skills_->UpdateCooldownMultiplier(0.1f);
  // Applying the first tenth again would give about 0.198 instead of 0.2205.
  EXPECT_NEAR(drone->fireRate, (0.35f * 0.9f - 0.07f) * 0.9f, 1e-6f);
  // The text has to match the logged message letter for letter, spelling included. One entry shows
  // that the reduction was applied to the owned drone a single time.
  EXPECT_EQ(world_->logs().Count("Gun Drone cooldown updtaed"), 1);
  drone->UpgradeSkill();
  EXPECT_TRUE(drone->AtMaxLevel());
  EXPECT_EQ(drone->GetDescriptionText(), "MAX");
}

using MineTest = Arena;

TEST_F(MineTest, DropsAMineAtTheHerosFeetEveryCooldownArmedWithTruncatedDamageAndShowsTheCooldown) {
  // The hero moves before the skill is taken, so the mine's place can be told from the origin.
  hero_->transform().SetPosition(Vec3(3.0f, 0.0f, 4.0f));
  auto* skill = Take<game::MineSkill>("Mines");
  ASSERT_NE(skill, nullptr);
  // Truncates to 7, where rounding would give 8.
  skill->skillDamage = 7.5f;
  const engine::Image* fill = skill->showcaseItem->skillFillImage.Get();
  // Half of the 2.5 s cooldown. The tolerance of 0.02 covers the extra frame run while taking the
  // skill, which is less than 0.01 of the fill.
  StepSeconds(1.25f);
  EXPECT_NEAR(fill->FillAmount(), 0.5f, 0.02f);
  // Brings the time to 2.55 s, just past the first drop.
  StepSeconds(1.3f);
  std::vector<game::MineController*> mines;
  world_->engine().scene().FindObjectsOfType(mines);
  ASSERT_EQ(mines.size(), 1u);
  game::MineController* first = mines[0];
  EXPECT_EQ(first->transform().Position(), Vec3(3.0f, 0.0f, 4.0f));
  // Without a parent the mine is not carried along when the hero walks on.
  EXPECT_EQ(first->transform().Parent(), nullptr);
  EXPECT_EQ(first->damage, 7);
  EXPECT_FLOAT_EQ(first->damageArea, 3.0f);
  // The damage is held by the mine and again by its explosion, and both must have the truncated
  // number.
  EXPECT_EQ(first->explosion->damage, 7);
  EXPECT_FLOAT_EQ(BlastRadius(*first), 3.0f);
  EXPECT_TRUE(first->HasBlast());
  // The fill shows the part of the cooldown that is left, so it is nearly full again right after a
  // drop.
  EXPECT_GT(fill->FillAmount(), 0.9f);
  // It stays where it was dropped; the next one drops where the hero is then.
  hero_->transform().SetPosition(Vec3(-3.0f, 0.0f, 4.0f));
  // The second drop falls due at 5 s, and this reaches 5.05 s.
  StepSeconds(2.5f);
  mines.clear();
  world_->engine().scene().FindObjectsOfType(mines);
  ASSERT_EQ(mines.size(), 2u);
  EXPECT_EQ(first->transform().Position(), Vec3(3.0f, 0.0f, 4.0f));
  // The order in which mines are found is not relied on, so the other mine is picked by comparing
  // with the first.
  EXPECT_EQ(mines[0] == first ? mines[1]->transform().Position() : mines[0]->transform().Position(),
            Vec3(-3.0f, 0.0f, 4.0f));
}

struct TouchCase {
  const char* name;
  const char* tag;
  bool goesOff;
};

class MineTouchTest : public Arena, public ::testing::WithParamInterface<TouchCase> {};

// Places bystanders of each kind two units from the mine and one 4.5 away, then adds the toucher
// at 0.3. The outer one stays clear: its near side is 4 from the centre and the blast reaches 3.
TEST_P(MineTouchTest, AnyEnemySetsItOffButTheBlastHurtsOnlyRegularEnemiesWithinItsRadius) {
  const TouchCase& c = GetParam();
  auto* skill = TakeMinesHeld();
  ASSERT_NE(skill, nullptr);
  const Vec3 at(0.0f, 0.0f, 5.0f);
  ProbeEnemy* regular = AddEnemy("Regular", at + Vec3(2.0f, 0.0f, 0.0f));
  ProbeEnemy* little = AddEnemy("Little", at + Vec3(-2.0f, 0.0f, 0.0f), "LittleEnemy");
  ProbeEnemy* boss = AddEnemy("Boss", at + Vec3(0.0f, 0.0f, 2.0f), "BossEnemy");
  ProbeEnemy* outside = AddEnemy("Outside", at + Vec3(0.0f, 0.0f, -4.5f));
  game::MineController* mine = DropAt(*skill, at);
  ASSERT_NE(mine, nullptr);
  Step(5);
  // The bystanders two units away are inside the blast but must not set the mine off themselves.
  // Otherwise the toucher would prove nothing.
  ASSERT_TRUE(mine->gameObject().ActiveInHierarchy());
  ProbeEnemy* toucher = AddEnemy("Toucher", at + Vec3(0.3f, 0.0f, 0.0f), c.tag);
  Step(5);
  EXPECT_EQ(mine->gameObject().ActiveInHierarchy(), !c.goesOff);
  // Comparing the whole list also shows that one blast hits an enemy only once.
  EXPECT_EQ(regular->hits, c.goesOff ? std::vector<float>{60.0f} : std::vector<float>{});
  // The toucher is hurt by the mine it set off only when its own tag is that of a regular enemy.
  EXPECT_EQ(toucher->hits.size(), c.goesOff && std::string(c.tag) == "Enemy" ? 1u : 0u);
  EXPECT_TRUE(little->hits.empty());
  EXPECT_TRUE(boss->hits.empty());
  EXPECT_TRUE(outside->hits.empty());
  EXPECT_EQ(regular->criticals, 0);
}

// The untagged toucher is on the Enemy layer like the rest, so it shows that the tag decides and
// not the layer.
INSTANTIATE_TEST_SUITE_P(Touchers, MineTouchTest,
                         ::testing::Values(TouchCase{"Enemy", "Enemy", true}, TouchCase{"BossEnemy", "BossEnemy", true},
                                           TouchCase{"LittleEnemy", "LittleEnemy", true},
                                           TouchCase{"Untagged", "Untagged", false}),
                         [](const ::testing::TestParamInfo<TouchCase>& p) { return std::string(p.param.name); });

TEST_F(MineTest, NeighbouringMinesGoOffOneAfterTheOtherAndALoneOneStays) {
  auto* skill = TakeMinesHeld();
  ASSERT_NE(skill, nullptr);
  std::vector<game::MineController*> row;
  // Neighbours 2.5 apart lie within each other's blast of 3, but the first and third are 5 apart,
  // so the third can only be reached through the second. The last is 7 from the third and out of
  // reach.
  for (float x : {0.0f, 2.5f, 5.0f, 12.0f}) row.push_back(DropAt(*skill, Vec3(x, 0.0f, 5.0f)));
  for (game::MineController* m : row) ASSERT_NE(m, nullptr);
  // Reached only by the third mine's blast.
  ProbeEnemy* beyond = AddEnemy("Beyond", Vec3(7.5f, 0.0f, 5.0f));
  Step(3);
  // Added once the mines have lain for three frames, and close to the first mine only, so the
  // chain has a single start.
  AddEnemy("Toucher", Vec3(0.0f, 0.0f, 5.3f), "BossEnemy");
  // Holds the frame in which each mine was first seen inactive; -1 means that it still lies there.
  std::vector<int> wentOff(row.size(), -1);
  for (int frame = 0; frame < 40; ++frame) {
    Step();
    for (size_t i = 0; i < row.size(); ++i) {
      if (wentOff[i] < 0 && !row[i]->gameObject().ActiveInHierarchy()) wentOff[i] = frame;
    }
  }
  ASSERT_GE(wentOff[0], 0);
  // Strictly later, so a chain in which all mines vanish in the same frame would fail.
  EXPECT_GT(wentOff[1], wentOff[0]);
  EXPECT_GT(wentOff[2], wentOff[1]);
  EXPECT_EQ(wentOff[3], -1);
  EXPECT_EQ(beyond->hits, std::vector<float>{60.0f});
}

TEST_F(MineTest, UpgradesArmOnlyLaterMinesAndALyingMineKeepsItsRadius) {
  auto* skill = TakeMinesHeld();
  ASSERT_NE(skill, nullptr);
  const Vec3 at(0.0f, 0.0f, 5.0f);
  game::MineController* lying = DropAt(*skill, at);
  ASSERT_NE(lying, nullptr);
  EXPECT_EQ(skill->GetDescriptionText(), "+20 damage");
  skill->UpgradeSkill();
  skill->UpgradeSkill();
  EXPECT_FLOAT_EQ(skill->damageArea, 3.5f);
  EXPECT_FLOAT_EQ(skill->cooldownTime, 2.0f);
  // The mine took its damage and radius when it was dropped. The skill's new values, 80 and 3.5,
  // do not reach it.
  EXPECT_EQ(lying->damage, 60);
  EXPECT_FLOAT_EQ(BlastRadius(*lying), 3.0f);
  // Fifteen units from the first mine, so neither blast can touch the other.
  game::MineController* later = DropAt(*skill, Vec3(0.0f, 0.0f, -10.0f));
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->damage, 80);
  EXPECT_FLOAT_EQ(BlastRadius(*later), 3.5f);
  // 3.7 from the lying mine: within a radius of 3.5 with the enemy's own 0.5, not within 3.
  ProbeEnemy* edge = AddEnemy("Edge", at + Vec3(3.7f, 0.0f, 0.0f));
  ProbeEnemy* toucher = AddEnemy("Toucher", at + Vec3(0.0f, 0.0f, 0.3f));
  Step(5);
  EXPECT_EQ(toucher->hits, std::vector<float>{60.0f});
  EXPECT_TRUE(edge->hits.empty());
}

TEST_F(MineTest, MinesComeBackToTheirPoolWithTheirBlastAndGoOffAgain) {
  auto* skill = TakeMinesHeld();
  ASSERT_NE(skill, nullptr);
  const int made = skill->minePool.Made();
  // The pool is filled when the skill is taken, before any mine is dropped.
  EXPECT_EQ(made, skill->minePoolSize);
  const Vec3 at(0.0f, 0.0f, 5.0f);
  // Already standing at the spot, so every drop there goes off at once, and this one probe
  // collects a hit from each round.
  ProbeEnemy* toucher = AddEnemy("Toucher", at + Vec3(0.3f, 0.0f, 0.0f));
  // Past the pool's size: the first mines are handed out again.
  const int rounds = made + 4;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    game::MineController* mine = DropAt(*skill, at);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->HasBlast());
    Step(3);
    EXPECT_FALSE(mine->gameObject().ActiveInHierarchy());
    // Time for the blast to end and return, without which the mine could not be armed for another
    // round.
    StepSeconds(0.5f);
    // The blast is spent and back under its mine.
    EXPECT_TRUE(mine->HasBlast());
  }
  EXPECT_EQ(toucher->hits, std::vector<float>(static_cast<size_t>(rounds), 60.0f));
  // More drops than the pool holds, and still no new mine: every one was reused.
  EXPECT_EQ(skill->minePool.Made(), made);
  std::vector<game::MineController*> all;
  // Searches from the scene's roots and includes inactive objects, so mines are counted wherever
  // they are parked. The total shows that none was lost or doubled.
  for (engine::GameObject* root : world_->engine().scene().Roots()) root->GetComponentsInChildren(all, true);
  EXPECT_EQ(static_cast<int>(all.size()), made);
}

TEST_F(MineTest, AMineIsNotHandedOutAgainBeforeItsBlastIsBack) {
  auto* skill = TakeMinesHeld();
  ASSERT_NE(skill, nullptr);
  // Every pooled mine lies in the arena, four units apart.
  const int made = skill->minePool.Made();
  std::vector<game::MineController*> lying;
  // Four units apart is more than the blast radius of 3, so setting off one mine leaves its
  // neighbours lying.
  for (int i = 0; i < made; ++i) lying.push_back(DropAt(*skill, Vec3(-30.0f + 4.0f * i, 0.0f, 8.0f)));
  // The queue must be empty, or the next drop would simply take a waiting mine and show nothing
  // about the one that went off.
  ASSERT_EQ(skill->minePool.Queued(), 0);
  AddEnemy("Toucher", lying[0]->transform().Position() + Vec3(0.3f, 0.0f, 0.0f));
  Step(3);
  ASSERT_FALSE(lying[0]->gameObject().ActiveInHierarchy());
  // The mine is already inactive while its blast is still out. This short state is the one under
  // test.
  ASSERT_FALSE(lying[0]->HasBlast());
  // Its blast is still out: the next drop is a new mine, armed.
  game::MineController* next = DropAt(*skill, Vec3(0.0f, 0.0f, -8.0f));
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, lying[0]);
  EXPECT_TRUE(next->HasBlast());
  EXPECT_EQ(skill->minePool.Made(), made + 1);
  StepSeconds(0.5f);
  EXPECT_TRUE(lying[0]->HasBlast());
  // Only the mine that went off is back; the others and the new one still lie in the arena.
  EXPECT_EQ(skill->minePool.Queued(), 1);
}

TEST_F(MineTest, AfterALossTheDroneBobsOnWithoutShootingNoMineDropsAndLyingMinesStillGoOff) {
  auto* skill = TakeMinesHeld();
  auto* drone = Take<game::DroneSkill>("Gun Drone");
  ASSERT_NE(skill, nullptr);
  ASSERT_NE(drone, nullptr);
  const Vec3 at(0.0f, 0.0f, -6.0f);
  game::MineController* lying = DropAt(*skill, at);
  // Half a second left, so a drop would fall due well within the three seconds below. With the
  // counter still held off, the absence of a new mine would prove nothing.
  skill->cooldowncounter = 0.5f;
  game::EventManager::LoseEvent();
  // About 6.1 from the hero, a distance at which the drone shoots in the other tests.
  ProbeEnemy* target = AddEnemy("Target", Vec3(0.0f, 1.0f, 6.0f));
  const float y = drone->transform().Position().y;
  StepSeconds(3.0f);
  EXPECT_TRUE(target->hits.empty());
  EXPECT_NE(drone->transform().Position().y, y);
  EXPECT_EQ(drone->nearestEnemy.Get(), nullptr);
  std::vector<game::MineController*> mines;
  world_->engine().scene().FindObjectsOfType(mines);
  // The one mine is the one dropped before the loss.
  EXPECT_EQ(mines.size(), 1u);
  ProbeEnemy* toucher = AddEnemy("Toucher", at + Vec3(0.3f, 0.0f, 0.0f));
  Step(5);
  EXPECT_FALSE(lying->gameObject().ActiveInHierarchy());
  EXPECT_EQ(toucher->hits, std::vector<float>{60.0f});
}

// One bad template and a piece of the message it must cause.
struct RuleCase {
  const char* name;
  const char* text;     // of templates/Bad_Test.json
  const char* problem;  // part of the report
};

class DroneMineContentTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DroneMineContentTest, BadTemplatesAreNamedWithTheFileThePathAndWhatWasExpected) {
  // No game world is set up here, so the test registers the component types itself before loading.
  game::RegisterAllTypes();
  engine::Content content;
  // Loads from texts in memory. NotAMine is there for the last rule, which needs a template that
  // exists but has no MineController.
  EXPECT_FALSE(content.LoadFiles({{"project.json", R"({"scenes": [], "tags": ["Untagged"], "layers": ["Default"]})"},
                                  {"templates/NotAMine.json", R"({"components": []})"},
                                  {"templates/Bad_Test.json", GetParam().text}}));
  std::ostringstream report;
  content.Problems().Print(report);
  // Looks for a part of the report, so other problems may be listed too, and prints the whole
  // report on failure.
  EXPECT_NE(report.str().find(GetParam().problem), std::string::npos) << report.str();
}

// In the first case either upgrade alone would leave 0.04 s between shots, but both together give
// 0.1 - 0.06 - 0.06 = -0.02, so the check has to add them up.
INSTANTIATE_TEST_SUITE_P(
    Rules, DroneMineContentTest,
    ::testing::Values(
        RuleCase{"UpgradesLeaveNoTimeBetweenShots",
                 R"({"components": [{"type": "DroneSkill", "skillName": "D", "maxLevel": 3, "fireRate": 0.1,
                   "muzzle": ".", "muzzleParenttoRotate": ".", "droneUpgrades": [{}, {"upgradedFireRate": 0.06},
                   {"upgradedFireRate": 0.06}]}]})",
                 "templates/Bad_Test.json: /components/0: fireRate (0.100000) less the upgradedFireRate of "
                 "droneUpgrades 1 to 2 leaves no time between two shots"},
        RuleCase{"BobbingUpsideDown",
                 R"({"components": [{"type": "DroneSkill", "skillName": "D", "maxLevel": 2, "minYaxis": 3,
                   "maxYaxis": 2, "muzzle": ".", "muzzleParenttoRotate": ".", "droneUpgrades": [{}, {}]}]})",
                 "/components/0: maxYaxis (2.000000) must not be below minYaxis (3.000000)"},
        RuleCase{"MineTemplateWithoutAMine",
                 R"({"components": [{"type": "MineSkill", "skillName": "M", "maxLevel": 2, "minePrefab": "NotAMine",
                   "mineUpgrades": [{}, {}]}]})",
                 "/components/0/minePrefab: must have a MineController on its root (\"NotAMine\" has none)"}),
    [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

// Takes both skills as the inventory does in play, then watches twenty seconds of the real level
// frame by frame.
TEST(DroneMineLevelTest, BothSkillsAreOfferedAndTakenInTheLevelWhereTheDroneShootsAndMinesDrop) {
  testing_support::LevelWorld level;
  if (!testing_support::GameContent()) return;
  level.StepSeconds(7.0f);  // the hero has landed; the spawner runs
  game::SkillController* chooser = game::SkillController::Instance.Get();
  game::PlayerSkillController* inventory = game::PlayerSkillController::Instance.Get();
  ASSERT_NE(chooser, nullptr);
  ASSERT_NE(inventory, nullptr);
  for (const char* name : {"Gun Drone", "Mines"}) {
    const game::SkillData* record = chooser->skillUIElements->FindByName(name);
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->skillType, game::SkillType::Active);
    inventory->CreateSkillObject(record->skillPrefab, record->skillType);
  }
  engine::Scene& scene = level.engine().scene();
  level.engine().Step();
  auto* pool = scene.FindObjectOfType<game::SkillBulletObjectPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->transform().Parent(), nullptr);
  bool shot = false;
  size_t mostMines = 0;
  std::vector<game::MineController*> mines;
  // Twenty seconds hold eight mine cooldowns of 2.5 s.
  for (int i = 0; i < 20 * 60; ++i) {
    level.engine().Step();
    // Looked at in every frame, because a bullet counts as out only until it returns to the pool.
    shot = shot || pool->objectPool.Queued() < pool->objectPool.Made();
    mines.clear();
    scene.FindObjectsOfType(mines);
    // Keeps the highest count seen, since mines that go off are no longer found and the last frame
    // may have none.
    mostMines = std::max(mostMines, mines.size());
  }
  EXPECT_TRUE(shot);
  EXPECT_GE(mostMines, 1u);
}

}  // namespace
}  // namespace drone_mine_test
