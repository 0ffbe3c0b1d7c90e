/*
 * Builds the level the weapon tests run in and gives them a few controls over it. The constructor
 * loads content held in memory, creates the pools, then the player with its arms, and wires them
 * together by setting component fields directly. One engine step at the end lets the components
 * start, so the wiring has to be finished before it. Tests then drive the level through SetTarget
 * and StepSeconds, and read the results through WeaponIn and BulletsOut.
 */
#include "WeaponWorld.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/fx/CameraShake.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameSetup.h"
#include "game/enemies/ObjectPool.h"
#include "game/hud/WeaponCanvasController.h"
#include "game/player/Aimer.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/weapons/AudioSourcePool.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponUser.h"

namespace weapon_test {

// Keys are content paths, and a template is later looked up by its bare file name:
// "templates/Bullet_Test.json" is found as "Bullet_Test". The map is returned by value, so a test
// can add or replace entries in its own copy and pass that to World. The order of "layers"
// matters, because code refers to layers by index: Player is 1, Enemy 2 and PlayerProjectile 3,
// matching kEnemyLayer and kProjectileLayer in the header.
std::map<std::string, std::string> BaseFiles() {
  return {
      {"project.json", R"({
        "scenes": ["Empty"],
        "tags": ["Untagged", "Player", "Enemy", "BossEnemy", "LittleEnemy", "Fog", "Explosion", "BossExplosion"],
        "layers": ["Default", "Player", "Enemy", "PlayerProjectile"],
        "collisions": {"Player": ["Enemy"], "PlayerProjectile": ["Enemy"]}
      })"},
      {"scenes/Empty.json", R"({"objects": []})"},
      {"sounds/shot_test.json", R"({"durationSeconds": 0.1})"},
      {"sounds/long_test.json", R"({"durationSeconds": 5})"},
      {"templates/Pistol_Test.json", R"({
        "components": [
          {"type": "Pistol", "muzzle": "Muzzle", "targetRecoilPosition": [0, 0, 0.1], "recoilAnimDuration": 0.1,
           "damage": 10, "fireRate": 2, "maxFireRateValue": 2.5, "ammo": 10, "reloadTime": 0.5,
           "minDistanceToShoot": 0.6, "weaponSoundSystem": "."},
          {"type": "WeaponSoundSystem", "weaponSounds": ["shot_test"]}
        ],
        "children": [{"name": "Muzzle", "position": [0, 0, 0.3]}]
      })"},
      {"templates/Rifle_Test.json", R"({
        "components": [
          {"type": "Rifle", "muzzle": "Muzzle", "targetRecoilPosition": [0, 0, 0.6], "recoilAnimDuration": 0.1,
           "damage": 15, "fireRate": 5, "maxFireRateValue": 8, "ammo": 24, "reloadTime": 1,
           "minDistanceToShoot": 0.8, "weaponSoundSystem": "."},
          {"type": "WeaponSoundSystem", "weaponSounds": ["shot_test"]}
        ],
        "children": [{"name": "Muzzle", "position": [0, 0, 0.7]}]
      })"},
      {"templates/Bullet_Test.json", R"({
        "layer": "PlayerProjectile",
        "components": [{"type": "Bullet", "speed": 3, "lifetime": 14, "damageRandomizer": 0}]
      })"},
      {"templates/Side_Test.json", R"({
        "layer": "PlayerProjectile",
        "components": [{"type": "SideBullet", "speed": 3, "lifetime": 14, "damageRandomizer": 0,
                        "sideBulletDamageDivider": 2}]
      })"},
      {"templates/Hit_Test.json", R"({
        "components": [
          {"type": "ParticleEmitter", "playOnAwake": false, "duration": 0.1, "rateOverTime": 0, "burstCount": 2,
           "startLifetime": [0.1, 0.1], "stopAction": "Deactivate"},
          {"type": "ExplosionVFXController", "explosionEffect": "."}
        ]
      })"},
      {"templates/Audio_Test.json", R"({"components": [{"type": "AudioSource"}]})"},
  };
}

namespace {

// Only fills in the pool's settings. They have to be set before the engine step that ends World's
// constructor, since that step starts the pools. Main and side pools differ in bullet template and
// size, but both get two hit effects.
game::ObjectPool* MakePool(engine::Scene& scene, const char* name, const engine::Template* bullet, int size,
                           const engine::Template* hit) {
  engine::GameObject* o = scene.CreateObject(name);
  auto* pool = o->AddComponent<game::ObjectPool>();
  pool->bulletPrefab = bullet;
  pool->poolSize = size;
  pool->bulletExplosionPrefab = hit;
  pool->explosionPoolsize = 2;
  return pool;
}

}  // namespace

// The physics system is added in the initializer list because the member is a reference and has to
// be bound there. This relies on the engine being declared before it in the class.
World::World(const WorldSetup& setup, const std::map<std::string, std::string>& files)
    : physics(engine.AddSystem<engine::PhysicsWorld>(engine)) {
  // Registration comes before loading, so that the component type names in the JSON can be
  // resolved.
  game::RegisterAllTypes();
  // ADD_FAILURE records the failure without leaving the constructor, so the full problem report
  // reaches the test output while the rest of the setup still runs.
  if (!content.LoadFiles(files)) {
    std::ostringstream s;
    content.Problems().Print(s);
    ADD_FAILURE() << s.str();
  }
  engine.AddSystem<engine::AudioSystem>(engine);
  engine::Scene& scene = engine.scene();
  stats.health = 100.0f;
  stats.damageMultiplier = 1.0f;

  bulletPool = MakePool(scene, "PlayerBulletPool", Template("Bullet_Test"), setup.bulletPoolSize, Template("Hit_Test"));
  sidePool = MakePool(scene, "SideBulletPool", Template("Side_Test"), 4, Template("Hit_Test"));
  // Without the audio pool, audioPool stays null, so a test that turns it off must not dereference
  // it.
  if (setup.withAudioPool) {
    engine::GameObject* a = scene.CreateObject("AudioSourcePool");
    audioPool = a->AddComponent<game::AudioSourcePool>();
    audioPool->audioSourcePrefab = Template("Audio_Test");
  }

  player = scene.CreateObject("Player");
  player->tag = "Player";
  // Index 1 is "Player" in the layer list of project.json.
  player->layer = 1;
  detection = player->AddComponent<game::PlayerEnemyDetection>();
  // The test decides whether there is a target.
  detection->SetEnabled(false);
  controller = player->AddComponent<game::PlayerController>();
  // The controller gets the address of this World's own record, not a copy.
  controller->playerStatsPersistent = &stats;
  user = player->AddComponent<game::WeaponUser>();
  user->bulletPool = bulletPool;
  user->sideBulletPool = sidePool;
  // The order fixes the weapon indices: 0 is the pistol, 1 the rifle.
  user->availableWeapons = {Template("Pistol_Test"), Template("Rifle_Test")};
  engine::GameObject* shake = scene.CreateObject("ShotImpulse", &player->transform());
  user->impulseSource = shake->AddComponent<engine::ImpulseSource>();
  const char* arms[2] = {"RightArm", "LeftArm"};
  // Index 0 is the right side and 1 the left, throughout the arrays and in the lists appended to
  // the weapon user, so hand i and flash i belong together. The number of hands must not exceed 2,
  // the length of these arrays. With one hand only the right side exists, and the left entries
  // stay null.
  for (int i = 0; i < setup.hands; ++i) {
    engine::GameObject* arm = scene.CreateObject(arms[i], &player->transform());
    arm->transform().SetLocalPosition(engine::Vec3(i == 0 ? 0.3f : -0.3f, 1.4f, 0.0f));
    aimers[i] = arm->AddComponent<game::Aimer>();
    aimers[i]->armSide = i == 0 ? game::ArmSide::Right : game::ArmSide::Left;
    aimers[i]->SetEnabled(false);
    solvers[i] = arm->AddComponent<engine::AimSolver>();
    solvers[i]->SetEnabled(false);
    hands[i] = scene.CreateObject(i == 0 ? "RightHand" : "LeftHand", &arm->transform());
    // The offset is relative to the arm: with unrotated arms the right hand sits at (0.3, 1.4,
    // 0.5) from the player.
    hands[i]->transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, 0.5f));
    engine::GameObject* flash = scene.CreateObject(i == 0 ? "MuzzleFlashR" : "MuzzleFlashL", &player->transform());
    flashes[i] = flash->AddComponent<engine::ParticleEmitter>();
    flashes[i]->playOnAwake = false;
    user->handTransforms.emplace_back(hands[i]);
    user->muzzleVFXs.emplace_back(flashes[i]);
  }
  engine::GameObject* holder = scene.CreateObject("WeaponCanvasHolder", &player->transform(), false);
  user->rightSideWeaponCanvas =
      scene.CreateObject("RightWeaponCanvas", &holder->transform())->AddComponent<game::WeaponCanvasController>();
  user->leftSideWeaponCanvas =
      scene.CreateObject("LeftWeaponCanvas", &holder->transform())->AddComponent<game::WeaponCanvasController>();
  target = scene.CreateObject("Target");
  target->transform().SetPosition(engine::Vec3(0.0f, 0.0f, 5.0f));
  // Starts the pools, the holder (which equips) and the weapons.
  engine.Step();
}

World::~World() = default;

const engine::Template* World::Template(const std::string& name) const { return content.FindTemplate(name); }

// Returns null for a negative index or one past the equipped list, so a test can ask about a hand
// that holds nothing.
game::Weapon* World::WeaponIn(int hand) const {
  if (hand < 0 || hand >= static_cast<int>(user->equippedWeapons.size())) return nullptr;
  return user->equippedWeapons[static_cast<size_t>(hand)].Get();
}

// Sets the detector's flag and the aimers together, so they cannot disagree about whether there is
// a target. The flag keeps its value because the detector component is disabled.
void World::SetTarget(bool present) {
  detection->thereIsAnEnemyToShoot = present;
  for (game::Aimer* a : aimers) {
    // Entries are null for arms that were not built, as in a one-handed setup.
    if (a) a->UpdateNewEnemyToShoot(present ? &target->transform() : nullptr);
  }
}

// Counts by difference: with 4 bullets made and 3 queued, 1 is out. Bullets from the side pool are
// not included.
int World::BulletsOut() const { return bulletPool->objectPool.Made() - bulletPool->objectPool.Queued(); }

// Converts to frames at 60 per second, rounded to the nearest: 0.5 s gives 30 frames and 0.01 s
// gives 1, but 0.005 s gives 0.
void World::StepSeconds(float seconds) { engine.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

}  // namespace weapon_test
