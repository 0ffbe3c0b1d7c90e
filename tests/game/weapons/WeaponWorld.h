#pragma once
// A small level built in code for the weapon and bullet tests: content from inline files (a test
// pistol and rifle, main and side bullets, a hit effect, an audio source, a shot sound), the bullet
// pool, the audio-source pool, and a character with a weapon holder, a detector whose target flag
// the test sets, two arms whose aimers the test points (they are switched off, so nothing else
// moves their selection) with switched-off aim solvers, muzzle flashes, the two ammunition
// displays' objects under their inactive holder, and a health record.

#include <map>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/records/PlayerStatsScriptable.h"
#include "tests/support/LogCapture.h"

namespace engine {
class AimSolver;
class ParticleEmitter;
class PhysicsWorld;
class Template;
}  // namespace engine

namespace game {
class Aimer;
class AudioSourcePool;
class ObjectPool;
class PlayerController;
class PlayerEnemyDetection;
class Weapon;
class WeaponUser;
}  // namespace game

namespace weapon_test {

inline constexpr int kEnemyLayer = 2;
inline constexpr int kProjectileLayer = 3;

// Pistol_Test: 10 damage, 2 shots per second (ceiling 2.5), 10 rounds, 0.5 s reload.
// Rifle_Test: 15 damage, 5 shots per second (ceiling 8), 24 rounds, 1 s reload.
// Bullet_Test: speed 3, lifetime 14, no damage band. Side_Test: divider 2.
std::map<std::string, std::string> BaseFiles();

struct WorldSetup {
  int hands = 2;
  bool withAudioPool = true;
  int bulletPoolSize = 4;
};

class World {
 public:
  explicit World(const WorldSetup& setup = {}, const std::map<std::string, std::string>& files = BaseFiles());
  ~World();

  // The content first: it outlives the engine, whose teardown still reads its records.
  engine::Content content;
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  engine::PhysicsWorld& physics;
  game::PlayerStatsScriptable stats;

  game::ObjectPool* bulletPool = nullptr;
  game::ObjectPool* sidePool = nullptr;
  game::AudioSourcePool* audioPool = nullptr;
  engine::GameObject* player = nullptr;
  game::WeaponUser* user = nullptr;
  game::PlayerEnemyDetection* detection = nullptr;
  game::PlayerController* controller = nullptr;
  game::Aimer* aimers[2] = {nullptr, nullptr};
  engine::GameObject* hands[2] = {nullptr, nullptr};
  engine::ParticleEmitter* flashes[2] = {nullptr, nullptr};
  // On the arms, switched off.
  engine::AimSolver* solvers[2] = {nullptr, nullptr};
  // What the aimers point at.
  engine::GameObject* target = nullptr;

  const engine::Template* Template(const std::string& name) const;
  game::Weapon* WeaponIn(int hand) const;
  // The detector has a target and both arms aim at `target` (or neither, with false).
  void SetTarget(bool present);
  // Bullets handed out by the main pool and not yet back.
  int BulletsOut() const;
  void StepSeconds(float seconds);
};

}  // namespace weapon_test
