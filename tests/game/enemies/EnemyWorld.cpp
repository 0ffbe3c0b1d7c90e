/*
 * Builds the small level that the enemy tests run in and offers helpers to equip, spawn and step
 * its enemies. The constructor loads the inline content, then creates the level manager, the
 * player and, if asked, the pool with its pattern. The pool fills only once the engine steps, so
 * tests step first and then call AddRenderers or AddHitFeedback, which change the enemies already
 * under the pool's object. Spawn hands out one of these enemies and StepSeconds moves time on.
 */
#include "EnemyWorld.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/render/Renderers.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/flow/LevelManager.h"
#include "game/records/EnemyPatternScriptable.h"
#include "tools/AllTypes.h"

namespace enemy_test {

std::map<std::string, std::string> BaseFiles() {
  // The name "Grunt" has to agree in the template, the pattern entry and the default argument of
  // Spawn, as it ties an enemy to its pool.
  return {
      {"project.json", R"({
        "scenes": ["Empty"],
        "tags": ["Untagged", "Player", "Enemy", "LittleEnemy"],
        "layers": ["Default", "Enemy"],
        "collisions": {}
      })"},
      {"scenes/Empty.json", R"({"objects": []})"},
      {"templates/Enemy_Grunt.json", R"({
        "tag": "Enemy", "layer": "Enemy",
        "components": [{"type": "EnemyBehaviour", "poolName": "Grunt", "enemyHealth": 10, "enemyPower": 5}]
      })"},
      {"templates/Bullet.json", R"({"components": []})"},
      {"records/Pattern_Test.json", R"({
        "type": "EnemyPatternScriptable", "minEnemyCount": 2, "burstEnemySpawnCount": 2,
        "enemyPattern": [{"enemyPrefab": "Enemy_Grunt", "ratio": 1, "poolSize": 3, "poolName": "Grunt"}]
      })"},
  };
}

World::World(const std::map<std::string, std::string>& files, bool withPool) {
  // The content names components and records by type, such as "EnemyBehaviour", so the types are
  // registered before it is loaded.
  tools::RegisterAllTypes();
  if (!content.LoadFiles(files)) {
    std::ostringstream s;
    content.Problems().Print(s);
    // A content problem fails the running test with the full report, but construction goes on.
    ADD_FAILURE() << s.str();
  }
  engine.time().SetMaxDeltaTime(1000.0f);
  engine::GameObject* manager = engine.scene().BeginBuild("LevelManager");
  level = manager->AddComponent<game::LevelManager>();
  // Far longer than any of the enemy tests runs, so the level's end does not interfere.
  level->levelTimeToEnd = 100000.0f;
  engine.scene().EndBuild(*manager);
  player = engine.scene().CreateObject("Player");
  player->tag = "Player";
  // Without a pool `pool` stays null, and Spawn, AddRenderers and AddHitFeedback must not be
  // called, since they use it unchecked.
  if (withPool) {
    engine::GameObject* p = engine.scene().BeginBuild("EnemyPool");
    pool = p->AddComponent<game::EnemyPool>();
    pool->enemyPattern = Pattern();
    engine.scene().EndBuild(*p);
  }
}

World::~World() = default;

const engine::Template* World::Template(const std::string& name) const { return content.FindTemplate(name); }

game::EnemyPatternScriptable* World::Pattern(const std::string& name) const {
  return content.FindRecord<game::EnemyPatternScriptable>(name);
}

engine::Camera* World::AddCamera() {
  engine.AddSystem<engine::RenderWorld>(engine);
  engine::GameObject* o = engine.scene().CreateObject("Main Camera");
  o->transform().SetPositionAndRotation(engine::Vec3(0.0f, 30.0f, 0.0f), engine::Euler(90.0f, 0.0f, 0.0f));
  return o->AddComponent<engine::Camera>();
}

// Reaches only enemies that exist at the time of the call, so step the engine once before it.
// Every child of the pool's object must carry an EnemyBehaviour.
void World::AddRenderers() {
  engine::Transform& root = pool->transform();
  for (int i = 0; i < root.ChildCount(); ++i) {
    engine::GameObject& enemy = root.GetChild(i)->gameObject();
    auto* renderer = enemy.AddComponent<engine::MeshRenderer>();
    enemy.GetComponent<game::EnemyBehaviour>()->meshRenderer = renderer;
  }
}

void World::AddHitFeedback() {
  engine::Transform& root = pool->transform();
  for (int i = 0; i < root.ChildCount(); ++i) {
    engine::GameObject& enemy = root.GetChild(i)->gameObject();
    auto* behaviour = enemy.GetComponent<game::EnemyBehaviour>();
    engine::GameObject* popup = engine.scene().CreateObject("DamagePopup", &enemy.transform(), false);
    behaviour->damagePopup = popup->AddComponent<engine::DamageNumbers>();
    engine::GameObject* sparks = engine.scene().CreateObject("HitVFX", &enemy.transform());
    // The templates' sparks: one world-space burst.
    auto* emitter = sparks->AddComponent<engine::ParticleEmitter>();
    emitter->playOnAwake = false;
    emitter->duration = 0.2f;
    emitter->burstCount = 12;
    // With no steady rate, particles come from the burst alone, so a test can expect exactly 12.
    // The limit of 16 leaves room for the whole burst.
    emitter->rateOverTime = 0.0f;
    emitter->startLifetime = {0.15f, 0.3f};
    emitter->maxParticles = 16;
    emitter->simulationSpace = engine::SimulationSpace::World;
    emitter->additive = true;
    behaviour->hitVFX = emitter;
  }
}

// The pool name chooses the pool, but the template is Enemy_Grunt whatever name is given.
engine::GameObject* World::Spawn(const std::string& poolName, engine::Vec3 at) {
  return pool->SpawnEnemy(poolName, Template("Enemy_Grunt"), at, engine::kIdentity);
}

// Passes a null enemy through as null, so it can wrap Spawn directly.
game::EnemyBehaviour* World::Behaviour(engine::GameObject* enemy) const {
  return enemy ? enemy->GetComponent<game::EnemyBehaviour>() : nullptr;
}

void World::StepSeconds(float seconds) {
  // Rounds to the nearest frame at 60 frames per second: 1.45 s gives 87. A bare cast could lose a
  // frame when the product falls just under a whole number.
  const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  engine.Step(frames);
}

}  // namespace enemy_test
