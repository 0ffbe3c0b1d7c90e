// Hand weapons: the set-up, the cadence, the magazine and the reload, what stops the loop, the
// fire-rate ceiling, extra bullets, the weapon upgrade, and the shot sounds on the fixed
// audio-source pool.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WeaponWorld.h"
#include "engine/content/Content.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/Sound.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/enemies/ObjectPool.h"
#include "game/flow/EventManager.h"
#include "game/hud/WeaponCanvasController.h"
#include "game/player/Aimer.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/weapons/AudioSourcePool.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Pistol.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/TestNames.h"

namespace weapon_test {
namespace {

using engine::Vec3;

// Frames (counted from the first one stepped here) on which the weapon in `hand` fired.
std::vector<int> ShotFrames(World& w, int frames, int hand = 0) {
  std::vector<int> shots;
  // Bound once, so the hand must keep the same weapon for the whole run.
  game::Weapon& weapon = *w.WeaponIn(hand);
  for (int f = 0; f < frames; ++f) {
    const int before = weapon.ammo;
    w.engine.Step();
    // A shot is seen as a drop in ammo. A refill raises it and is not taken for a shot.
    if (weapon.ammo < before) shots.push_back(f);
  }
  return shots;
}

TEST(WeaponSetUpTest, EveryHandHoldsTheFirstWeaponWiredToItsArm) {
  World w;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    game::Weapon* weapon = w.WeaponIn(i);
    ASSERT_NE(dynamic_cast<game::Pistol*>(weapon), nullptr);
    EXPECT_TRUE(weapon->IsSetUp());
    EXPECT_EQ(weapon->transform().Parent(), &w.hands[i]->transform());
    EXPECT_EQ(weapon->transform().LocalPosition(), Vec3(0.0f));
    // The arm aims this weapon's muzzle and ignores enemies within the weapon's reach.
    EXPECT_EQ(w.solvers[i]->AimTransform(), weapon->GetMuzzle());
    EXPECT_EQ(w.aimers[i]->currentWeapon.Get(), weapon);
    EXPECT_FLOAT_EQ(w.aimers[i]->minDistanceToShoot, 0.6f);
    // The hand's flash sits on the muzzle.
    EXPECT_EQ(w.flashes[i]->transform().Parent(), weapon->GetMuzzle());
    EXPECT_EQ(weapon->bulletPool.Get(), w.bulletPool);
    EXPECT_EQ(weapon->originalAmmo, 10);
  }
  EXPECT_EQ(w.WeaponIn(0)->weaponCanvas, w.user->rightSideWeaponCanvas);
  EXPECT_EQ(w.WeaponIn(1)->weaponCanvas, w.user->leftSideWeaponCanvas);
  // The canvases hang under a common holder that stays hidden until the character lands, so the
  // holder's own flag is what gets checked.
  engine::GameObject& holder = w.user->leftSideWeaponCanvas->transform().Parent()->gameObject();
  EXPECT_FALSE(holder.ActiveSelf());
  game::EventManager::CharacterLanded();
  EXPECT_TRUE(holder.ActiveSelf());
}

TEST(WeaponFireTest, AShotIsOneBulletAlongTheMuzzleWithFlashRecoilAndTheWeaponsDamage) {
  World w({.hands = 1});
  // The arm turned away from the world's axes: the bullet follows the muzzle, whatever the target.
  w.hands[0]->transform().Parent()->SetEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
  game::Weapon& weapon = *w.WeaponIn(0);
  engine::Transform& muzzle = *weapon.GetMuzzle();
  // Saved before the shot, because recoil moves the muzzle from the next frames on and the bullet
  // has to be compared with where it started.
  const Vec3 at = muzzle.Position();
  w.SetTarget(true);
  w.engine.Step();
  ASSERT_EQ(w.BulletsOut(), 1);
  EXPECT_EQ(weapon.ammo, 9);
  engine::GameObject* bullet = nullptr;
  // The pool keeps its bullets as children, idle ones included, so the active one has to be
  // searched for. With exactly one bullet out, the match can't be ambiguous.
  for (int i = 0; i < w.bulletPool->transform().ChildCount(); ++i) {
    engine::GameObject& b = w.bulletPool->transform().GetChild(i)->gameObject();
    if (b.ActiveSelf()) bullet = &b;
  }
  ASSERT_NE(bullet, nullptr);
  EXPECT_NEAR(engine::Distance(bullet->transform().Position(), at), 0.0f, 1e-5f);
  EXPECT_NEAR(engine::Angle(bullet->transform().Rotation(), muzzle.Rotation()), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(bullet->GetComponent<game::Bullet>()->damage, 10.0f);
  EXPECT_TRUE(w.flashes[0]->IsPlaying());
  // Recoil: the muzzle is pulled toward its recoil point, then put back at rest.
  EXPECT_TRUE(weapon.recoilOnProgress);
  w.engine.Step(3);
  EXPECT_LT(muzzle.LocalPosition().z, 0.3f);
  // Thirteen frames after the shot the muzzle must be back exactly at its rest position, not
  // merely near it, or repeated shots could make it drift.
  w.engine.Step(10);
  EXPECT_FALSE(weapon.recoilOnProgress);
  EXPECT_EQ(muzzle.LocalPosition(), Vec3(0.0f, 0.0f, 0.3f));
}

struct CadenceCase {
  float fireRate;
  // The counter reaches 0 within ceil(60 / rate) frames of the shot; the shot comes on the frame
  // after that, since the frame that takes the counter to 0 does not fire.
  int interval;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. The same goes for the other PrintTo overloads here.
void PrintTo(const CadenceCase& c, std::ostream* os) { *os << c.fireRate << " shots per second"; }

class CadenceTest : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(CadenceTest, FirstShotOnTheFirstTargetedFrameThenEveryIntervalInWholeFrames) {
  World w({.hands = 1});
  game::Weapon& weapon = *w.WeaponIn(0);
  // Written straight to the field, so the ceiling that UpdateFireRate keeps to doesn't apply and
  // 60 per second is possible.
  weapon.fireRate = GetParam().fireRate;
  // Far more than five shots need, so no reload can stretch an interval.
  weapon.ammo = 1000;
  w.engine.Step(7);  // untargeted frames count for nothing
  w.SetTarget(true);
  // The extra frame takes in the fifth shot. At an interval of 31 this runs frames 0 to 124, with
  // shots on 0, 31, 62, 93 and 124.
  const std::vector<int> shots = ShotFrames(w, 4 * GetParam().interval + 1);
  ASSERT_EQ(shots.size(), 5u);
  for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(shots[i], static_cast<int>(i) * GetParam().interval) << i;
}

// Each interval is ceil(60 / rate) + 1: 30 + 1 for 2, 24 + 1 for 2.5 and 1 + 1 for 60.
INSTANTIATE_TEST_SUITE_P(Rates, CadenceTest,
                         ::testing::Values(CadenceCase{2.0f, 31}, CadenceCase{2.5f, 25}, CadenceCase{60.0f, 2}),
                         [](const ::testing::TestParamInfo<CadenceCase>& row) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, and a rate like 2.5 prints with a dot, hence the pass
                           // through TestName.
                           std::ostringstream rate;
                           rate << row.param.fireRate;
                           return testing_support::TestName(rate.str()) + "PerSecond";
                         });

TEST(MagazineTest, AMagazineOfOneReloadsAfterEveryShot) {
  World w({.hands = 1});
  game::Weapon& weapon = *w.WeaponIn(0);
  weapon.ammo = 1;
  weapon.originalAmmo = 1;
  // At this rate the cooldown is over in a frame or so, which leaves the reload as what spaces the
  // shots.
  weapon.fireRate = 60.0f;
  w.SetTarget(true);
  std::vector<int> shots;
  for (int f = 0; f < 200; ++f) {
    const int before = weapon.ammo;
    w.engine.Step();
    if (weapon.ammo < before) {
      shots.push_back(f);
      // The shot that empties the magazine starts the reload within the same frame.
      EXPECT_TRUE(weapon.Reloding()) << f;
      EXPECT_EQ(weapon.ammo, 0);
    }
    EXPECT_LE(weapon.ammo, 1);
  }
  ASSERT_GE(shots.size(), 5u);
  // A 0.5 s reload (30 frames) and the refill frame sit between two shots.
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 31) << i;
}

// One way to halt the firing loop, paired with the call that undoes it. Both take the world
// because some cases act on its target or weapon user; the others raise static events and ignore
// it.
struct PauseCase {
  const char* name;
  std::function<void(World&)> stop;
  std::function<void(World&)> resume;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class LoopPauseTest : public ::testing::TestWithParam<PauseCase> {};

// A weapon that emptied its magazine is still reloading when the loop runs again: neither the
// reload nor the cooldown moves while there is no target, while the ultimate runs or once the game
// is over.
TEST_P(LoopPauseTest, NothingFiresAndTheReloadWaits) {
  World w({.hands = 1});
  game::Weapon& weapon = *w.WeaponIn(0);
  // Only the loaded round is cut to one. The capacity stays 10, and that is what the reload
  // restores at the end.
  weapon.ammo = 1;
  w.SetTarget(true);
  w.engine.Step();
  ASSERT_TRUE(weapon.Reloding());
  // Lets the reload get under way first, so the counter is caught part way and a restart would
  // show as well as progress.
  w.engine.Step(5);
  const float counter = weapon.reloadTimeCounter;
  GetParam().stop(w);
  // 120 frames are 2 s, four times a whole reload, so a counter that still ran would have
  // finished.
  w.engine.Step(120);
  EXPECT_TRUE(weapon.Reloding());
  EXPECT_FLOAT_EQ(weapon.reloadTimeCounter, counter);
  EXPECT_EQ(w.BulletsOut(), 1);
  GetParam().resume(w);
  // 30 frames are more than the part of the reload still left after the first five. Ammo at the
  // full 10 also shows that no shot has followed yet.
  w.StepSeconds(0.5f);
  EXPECT_FALSE(weapon.Reloding());
  EXPECT_EQ(weapon.ammo, 10);
}

INSTANTIATE_TEST_SUITE_P(Stops, LoopPauseTest,
                         ::testing::Values(PauseCase{"NoTarget", [](World& w) { w.SetTarget(false); },
                                                     [](World& w) { w.SetTarget(true); }},
                                           PauseCase{"Ultimate", [](World& w) { w.user->StopShooting(); },
                                                     [](World& w) { w.user->StartShooting(); }},
                                           PauseCase{"Lost", [](World&) { game::EventManager::LoseEvent(); },
                                                     [](World&) { game::EventManager::ReviveEvent(); }},
                                           PauseCase{"Won", [](World&) { game::EventManager::WinEvent(); },
                                                     [](World&) { game::EventManager::ReviveEvent(); }}),
                         [](const ::testing::TestParamInfo<PauseCase>& p) { return std::string(p.param.name); });

TEST(WeaponUserTest, TheUltimateHidesTheDisplaysAndTheFireTriggersStillFollowTheTarget) {
  World w({.hands = 1});
  game::EventManager::CharacterLanded();
  w.user->StopShooting();
  EXPECT_FALSE(w.user->leftSideWeaponCanvas->gameObject().ActiveSelf());
  EXPECT_FALSE(w.user->rightSideWeaponCanvas->gameObject().ActiveSelf());
  w.SetTarget(true);
  w.engine.Step();
  // isFiring follows the target even during the ultimate. What holds the bullets back is the
  // separate canFire state, which StartShooting restores.
  EXPECT_TRUE(w.user->isFiring);
  EXPECT_EQ(w.BulletsOut(), 0);
  w.SetTarget(false);
  w.engine.Step();
  EXPECT_FALSE(w.user->isFiring);
  w.user->StartShooting();
  EXPECT_TRUE(w.user->leftSideWeaponCanvas->gameObject().ActiveSelf());
  EXPECT_TRUE(w.user->canFire);
}

// The bonuses are applied in order, and rate is what both hands must show after the last one.
struct CeilingCase {
  const char* name;
  std::vector<float> bonuses;
  float rate;
};
void PrintTo(const CeilingCase& c, std::ostream* os) { *os << c.name; }

class FireRateCeilingTest : public ::testing::TestWithParam<CeilingCase> {};

// Base 2, ceiling 2.5: a bonus is applied only while the sum stays at or under the ceiling; past
// it the rate keeps its last value instead of rising to the ceiling.
TEST_P(FireRateCeilingTest, BonusesStopAtTheCeiling) {
  World w;
  for (float b : GetParam().bonuses) w.user->UpdateFireRate(b);
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(w.WeaponIn(i)->fireRate, GetParam().rate) << i;
}

// From a base of 2, 0.3 gives 2.3, and a second 0.3 would give 2.6, so it is refused. 0.5 lands
// exactly on 2.5 and is accepted, while 0.6 alone is refused and leaves 2.
INSTANTIATE_TEST_SUITE_P(Bonuses, FireRateCeilingTest,
                         ::testing::Values(CeilingCase{"One", {0.3f}, 2.3f},
                                           CeilingCase{"SecondWouldPass", {0.3f, 0.3f}, 2.3f},
                                           CeilingCase{"AndLaterOnes", {0.3f, 0.3f, 0.3f, 0.3f}, 2.3f},
                                           CeilingCase{"ExactlyTheCeiling", {0.5f}, 2.5f},
                                           CeilingCase{"FirstTooBig", {0.6f}, 2.0f}),
                         [](const ::testing::TestParamInfo<CeilingCase>& p) { return std::string(p.param.name); });

TEST(ExtraBulletTest, TheMagazineGrowsAtTheNextReloadNotBefore) {
  World w({.hands = 1});
  game::Weapon& weapon = *w.WeaponIn(0);
  weapon.fireRate = 60.0f;
  w.SetTarget(true);
  ShotFrames(w, 5);
  // At 60 per second a shot comes every second frame, so five frames hold shots on 0, 2 and 4: 10
  // - 3 = 7.
  ASSERT_EQ(weapon.ammo, 7);
  w.user->UpdateExtraBullet(5);
  EXPECT_EQ(w.user->extraBullet, 5);
  EXPECT_EQ(weapon.ammo, 7);
  EXPECT_EQ(weapon.originalAmmo, 15);
  while (!weapon.Reloding()) w.engine.Step();
  // The cap keeps a reload that never ends from hanging the test. The loop stops on the very frame
  // the reload is over, before another shot can lower the count.
  int frames = 0;
  while (weapon.Reloding() && frames++ < 100) w.engine.Step();
  EXPECT_EQ(weapon.ammo, 15);
}

// Kept at file scope because the handler is a plain function with a void pointer. The value
// outlasts a test, so it must be set to 0 before each use.
int upgradeRaises = 0;
void CountUpgrade(void*) { ++upgradeRaises; }

TEST(WeaponUpgradeTest, BothHandsGetTheRifleWithEveryExtraBulletAndTheFireRateBonus) {
  World w;
  // Both bonuses are earned on the pistols, so the rifles below can have them only if the upgrade
  // carries them over.
  w.user->UpdateExtraBullet(3);
  w.user->UpdateFireRate(0.2f);
  upgradeRaises = 0;
  w.user->WeaponUpgraded.Subscribe(engine::Handler<>::Of(&CountUpgrade, nullptr));
  // Taken before the upgrade, since afterwards WeaponIn returns the rifles.
  game::Weapon* old[2] = {w.WeaponIn(0), w.WeaponIn(1)};
  w.user->UpgradeWeaponFromCollectable();
  // One raise per hand, not one per upgrade call.
  EXPECT_EQ(upgradeRaises, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* rifle = dynamic_cast<game::Rifle*>(w.WeaponIn(i));
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE(rifle->IsSetUp());
    // The capacity has the three extra bullets at once, but the loaded magazine starts at the
    // rifle's own 24 and grows at the next reload.
    EXPECT_EQ(rifle->originalAmmo, 24 + 3);
    EXPECT_EQ(rifle->ammo, 24);
    // The pistol's ceiling of 2.5 doesn't hold here: the carried 0.2 sits on top of the rifle's
    // own 5.
    EXPECT_FLOAT_EQ(rifle->fireRate, 5.2f);
    EXPECT_EQ(w.aimers[i]->currentWeapon.Get(), rifle);
    EXPECT_EQ(w.flashes[i]->transform().Parent(), rifle->GetMuzzle());
    EXPECT_TRUE(old[i]->gameObject().IsDestroyed());
  }
  // A replaced weapon is marked destroyed at once, but the child count is checked only after a
  // frame has run.
  w.engine.Step();
  EXPECT_EQ(w.hands[0]->transform().ChildCount(), 1);
  // The flash was a child of the old muzzle. It has to be moved to the new one before the pistol
  // goes, or it would be destroyed along with it.
  EXPECT_TRUE(w.flashes[0]->gameObject().IsAlive());
  w.SetTarget(true);
  w.engine.Step();
  EXPECT_EQ(w.BulletsOut(), 2);
}

TEST(WeaponUpgradeTest, KeyOneUpgradesHandZeroAndBadIndexesChangeNothing) {
  World w;
  game::Weapon* left = w.WeaponIn(1);
  // Indexes past the end and below zero must leave the weapon in hand as it is, through
  // UpgradeWeapon and EquipWeapon alike.
  w.user->UpgradeWeapon(1, 2, &w.hands[1]->transform());
  w.user->UpgradeWeapon(1, -1, &w.hands[1]->transform());
  w.user->EquipWeapon(1, 5, &w.hands[1]->transform());
  EXPECT_EQ(w.WeaponIn(1), left);
  // The script reports the key as pressed on every frame it is asked about, so a single step
  // stands for a single press.
  w.engine.input().SetBackend(std::make_unique<engine::ScriptedInput>(
      [](uint64_t, engine::InputFrame& f) { f.keysWentDown.set(static_cast<size_t>(engine::Key::Num1)); }));
  w.engine.Step();
  EXPECT_NE(dynamic_cast<game::Rifle*>(w.WeaponIn(0)), nullptr);
  EXPECT_EQ(w.WeaponIn(1), left);
}

TEST(ShotSoundTest, EveryShotWhileAllThirtySourcesAreBusyIsSilentAndWarned) {
  World w({.hands = 1});
  ASSERT_EQ(w.audioPool->audioSources.size(), 30u);
  const auto* longSound = w.content.FindAsset<engine::SoundClip>("long_test");
  // Asserting each call makes sure that all thirty sources are really busy before the first shot.
  for (auto& source : w.audioPool->audioSources) ASSERT_TRUE(source->PlayOneShot(longSound));
  game::Weapon& weapon = *w.WeaponIn(0);
  weapon.fireRate = 60.0f;
  w.SetTarget(true);
  // Six frames at a shot every second frame give three shots, on frames 0, 2 and 4.
  const std::vector<int> shots = ShotFrames(w, 6);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(w.logs.Count("No available audio sources to play the weapon sound."), 3);
  // Count only reads the log; each warning is then declared as expected, one call per occurrence.
  for (int i = 0; i < 3; ++i) w.logs.Expect("No available audio sources to play the weapon sound.");
  EXPECT_EQ(w.BulletsOut(), 3);
  // A freed source takes the next shot; the others still play their long sound.
  w.audioPool->audioSources[7]->Stop();
  ASSERT_EQ(w.audioPool->GetAvailableAudioSource(), w.audioPool->audioSources[7].Get());
  // The last shot fell on frame 4 of the six, so the next is due on the first of these two frames,
  // and exactly one shot asks for the freed source.
  ShotFrames(w, 2);
  EXPECT_TRUE(w.audioPool->audioSources[7]->IsPlaying());
  EXPECT_EQ(w.audioPool->GetAvailableAudioSource(), nullptr);
}

TEST(ShotSoundTest, ShotsTakeTheFirstFreeSourceInCreationOrder) {
  World w({.hands = 1});
  w.SetTarget(true);
  w.engine.Step();
  EXPECT_TRUE(w.audioPool->audioSources[0]->IsPlaying());
  // With source 0 busy the search moves on to source 1, which shows that it goes through the list
  // from the front.
  EXPECT_EQ(w.audioPool->GetAvailableAudioSource(), w.audioPool->audioSources[1].Get());
}

}  // namespace
}  // namespace weapon_test
