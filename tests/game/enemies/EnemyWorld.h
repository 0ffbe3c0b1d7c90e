#pragma once
// A small level built in code for the enemy tests: content from inline files (an enemy template,
// an enemy pattern), a level manager with a long clock that counts the kills, the enemy pool, a
// character tagged "Player" and, on request, a main camera looking straight down at the origin.

#include <map>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/LogCapture.h"

namespace engine {
class Camera;
class Template;
}  // namespace engine

namespace game {
class EnemyBehaviour;
class EnemyPool;
class LevelManager;
struct EnemyPatternScriptable;
}  // namespace game

namespace enemy_test {

// project.json, the template "Enemy_Grunt" (EnemyBehaviour, pool "Grunt", 10 HP) and the record
// "Pattern_Test" (one entry: Enemy_Grunt, pool size 3, minEnemyCount 2, burst of 2 steps).
std::map<std::string, std::string> BaseFiles();

class World {
 public:
  explicit World(const std::map<std::string, std::string>& files = BaseFiles(), bool withPool = true);
  ~World();

  // The content first: it outlives the engine, whose teardown still reads its records.
  engine::Content content;
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  game::LevelManager* level = nullptr;
  game::EnemyPool* pool = nullptr;
  engine::GameObject* player = nullptr;

  const engine::Template* Template(const std::string& name) const;
  game::EnemyPatternScriptable* Pattern(const std::string& name = "Pattern_Test") const;
  // A main camera 30 units above the origin looking down: at the ground it sees about
  // |x| < 9.7 and |z| < 17.3.
  engine::Camera* AddCamera();
  // Gives every pooled enemy a renderer for the off-screen test.
  void AddRenderers();
  // Gives every pooled enemy a damage-number popup and a hit effect.
  void AddHitFeedback();
  engine::GameObject* Spawn(const std::string& poolName = "Grunt", engine::Vec3 at = engine::Vec3(0.0f));
  game::EnemyBehaviour* Behaviour(engine::GameObject* enemy) const;
  void StepSeconds(float seconds);
};

}  // namespace enemy_test
