// Enemy bullets through real trigger contacts (range, the character's fixed 3 before defense, an
// enemy in the way), explosions removing themselves, falling fireballs, and loot: the count's
// bounds, the weighted draw, drops at death only, and dropped pick-ups kept for reuse.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/collectables/CollectableItem.h"
#include "game/collectables/PickUpPool.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyBulletObjectPool.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/ExplosionController.h"
#include "game/enemies/FireballController.h"
#include "game/enemies/LootSpawner.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/records/EnemyPatternScriptable.h"
#include "game/records/LootScriptable.h"
#include "game/records/PlayerStatsScriptable.h"
#include "tests/support/LogCapture.h"
#include "tools/AllTypes.h"

namespace {

using engine::GameObject;
using engine::Vec3;

std::string Enemy(const std::string& pool, bool shooter) {
  return std::string(R"({"tag": "Enemy", "layer": "Enemy", "components": [
      {"type": "RigidBody", "isKinematic": true, "useGravity": false},
      {"type": "SphereCollider", "radius": 0.5, "center": [0, 1, 0]},
      {"type": "LootSpawner", "lootPattern": "Loot_One"},
      {"type": "EnemyBehaviour", "col": ".", "poolName": ")") +
         pool + R"(", "enemyHealth": 36, "enemyPower": 10, "shooterEnemy": )" + (shooter ? "true" : "false") +
         R"(, "muzzleTransform": "Muzzle"}],
    "children": [{"name": "Muzzle", "position": [0, 1, 0.8]}]})";
}

std::string Item() {
  return R"({"tag": "Gem", "layer": "Collectable", "components": [
      {"type": "CoinItem", "coinAmount": 1, "itemCollider": ".", "rb": "."},
      {"type": "RigidBody", "mass": 1, "useGravity": true},
      {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.3, 0]}]})";
}

std::map<std::string, std::string> Files() {
  return {
      {"project.json", R"({"scenes": ["Empty"], "tags": ["Untagged", "Player", "Enemy", "Gem", "Explosion"],
        "layers": ["Default", "Player", "Enemy", "EnemyProjectile", "Collectable"], "collisions": {}})"},
      {"scenes/Empty.json", R"({"objects": []})"},
      {"templates/Bullet_Enemy.json", R"({"layer": "EnemyProjectile", "components": [
          {"type": "RigidBody", "mass": 0.05, "drag": 0, "useGravity": false},
          {"type": "SphereCollider", "isTrigger": true, "radius": 0.25},
          {"type": "EnemyBullet", "speed": 10, "lifetime": 20}]})"},
      {"templates/Enemy_Grunt.json", Enemy("Grunt", false)},
      {"templates/Enemy_Shooter.json", Enemy("Shooter", true)},
      {"templates/Item_A.json", Item()},
      {"templates/Item_B.json", Item()},
      {"templates/Item_C.json", Item()},
      {"records/Loot_One.json", R"({"type": "LootScriptable", "minSpawnCount": 1, "maxSpawnLootCount": 2,
          "lootPattern": [{"lootPrefab": "Item_A", "lootRatio": 1}]})"},
      {"records/Pattern_Test.json", R"({"type": "EnemyPatternScriptable", "enemyPattern": [
          {"enemyPrefab": "Enemy_Grunt", "ratio": 1, "poolSize": 3, "poolName": "Grunt"},
          {"enemyPrefab": "Enemy_Shooter", "ratio": 1, "poolSize": 2, "poolName": "Shooter"}]})"},
  };
}

// The level clock, the enemy pool, the enemy bullet pool at the origin, a pick-up pool and the
// character (a trigger sphere on the Player layer) at `heroAt`, with real physics.
struct World {
  explicit World(float defense = 0.0f, Vec3 heroAt = Vec3(0, 0, -50)) {
    tools::RegisterAllTypes();
    if (!content.LoadFiles(Files())) {
      std::ostringstream s;
      content.Problems().Print(s);
      ADD_FAILURE() << s.str();
    }
    engine.AddSystem<engine::PhysicsWorld>(engine);
    engine::Scene& scene = engine.scene();
    level = scene.BeginBuild("LevelManager")->AddComponent<game::LevelManager>();
    level->levelTimeToEnd = 100000.0f;
    level->experienceToLevelUp = {10, 20};
    scene.EndBuild(level->gameObject());
    GameObject* p = scene.BeginBuild("EnemyPool");
    pool = p->AddComponent<game::EnemyPool>();
    pool->enemyPattern = content.FindRecord<game::EnemyPatternScriptable>("Pattern_Test");
    scene.EndBuild(*p);
    GameObject* b = scene.BeginBuild("EnemyBulletPool");
    bullets = b->AddComponent<game::EnemyBulletObjectPool>();
    bullets->bulletPrefab = Template("Bullet_Enemy");
    bullets->poolSize = 2;
    scene.EndBuild(*b);
    GameObject* l = scene.BeginBuild("PickUpPool");
    pickUps = l->AddComponent<game::PickUpPool>();
    scene.EndBuild(*l);
    stats.health = 100.0f;
    stats.defense = defense;
    stats.damageMultiplier = 1.0f;
    GameObject* hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    hero->layer = 1;
    hero->transform().SetPosition(heroAt);
    auto* volume = hero->AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1.0f;
    volume->center = Vec3(0, 1, 0);
    player = hero->AddComponent<game::PlayerController>();
    player->playerStatsPersistent = &stats;
    player->testMode = true;
    scene.EndBuild(*hero);
    engine.Step();
  }

  const engine::Template* Template(const std::string& name) const { return content.FindTemplate(name); }
  game::EnemyBehaviour* Spawn(const std::string& kind, Vec3 at, engine::Quat facing = engine::kIdentity) {
    GameObject* o = pool->SpawnEnemy(kind, Template("Enemy_" + kind), at, facing);
    return o ? o->GetComponent<game::EnemyBehaviour>() : nullptr;
  }
  // Items of `name` out of the pick-up pool (dropped and not back).
  int Out(const std::string& name) const { return pickUps->Made(*Template(name)) - pickUps->Free(*Template(name)); }

  engine::Content content;
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  game::PlayerStatsScriptable stats;
  game::LevelManager* level = nullptr;
  game::EnemyPool* pool = nullptr;
  game::EnemyBulletObjectPool* bullets = nullptr;
  game::PickUpPool* pickUps = nullptr;
  game::PlayerController* player = nullptr;
};

// A shooter at the origin facing +z fires once (its attack animation's moment).
game::EnemyBullet* Fire(World& w, game::EnemyBehaviour& shooter) {
  shooter.attack = true;
  shooter.OnAttackAnimationCallback();
  engine::Transform& root = w.bullets->transform();
  for (int c = 0; c < root.ChildCount(); ++c) {
    GameObject& bullet = root.GetChild(c)->gameObject();
    if (bullet.ActiveSelf()) return bullet.GetComponent<game::EnemyBullet>();
  }
  return nullptr;
}

TEST(EnemyBulletTest, FliesStraightAtItsSpeedAndReturnsOnceFartherThanLifetimeFromThePool) {
  World w;
  game::EnemyBehaviour* shooter = w.Spawn("Shooter", Vec3(0, 0, 0));
  w.engine.Step();
  game::EnemyBullet* bullet = Fire(w, *shooter);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->bulletPool.Get(), w.bullets);
  EXPECT_FLOAT_EQ(bullet->damage, 10.0f);
  EXPECT_TRUE(bullet->checkDistance);
  w.engine.Step(60);
  // One second at 10 units per second from the muzzle at z 0.8, straight along +z.
  const Vec3 p = bullet->transform().Position();
  EXPECT_NEAR(p.z, 10.8f, 0.25f);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.y, 1.0f, 1e-4f);
  // The range (20) is measured from the pool at the origin: still out at 19.x, back past 20.
  while (bullet->gameObject().ActiveSelf() && w.engine.time().Now() < 10.0) {
    const float before = bullet->transform().Position().z;
    w.engine.Step();
    if (bullet->gameObject().ActiveSelf()) {
      EXPECT_LE(before, 20.0f);
    }
  }
  EXPECT_FALSE(bullet->gameObject().ActiveSelf());
  EXPECT_FALSE(bullet->checkDistance);
  EXPECT_GT(bullet->transform().Position().z, 20.0f - 0.2f);
  EXPECT_EQ(w.bullets->objectPool.Queued(), 2);
  // Back at the tail of the queue: the next shot takes the other bullet, from the muzzle.
  game::EnemyBullet* next = Fire(w, *shooter);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, bullet);
  EXPECT_NEAR(next->transform().Position().z, 0.8f, 1e-4f);
  EXPECT_TRUE(next->checkDistance);
}

TEST(EnemyBulletTest, TheCharacterLosesThreeBeforeDefenseWhateverTheShootersPower) {
  struct Case {
    float power;
    float defense;
    float loss;
  };
  const Case cases[] = {{10, 0, 3}, {50, 0, 3}, {0, 0, 3}, {10, 2, 1}, {10, 3, 1}, {10, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "power " << c.power << ", defense " << c.defense);
    World w(c.defense, Vec3(0, 0, 6));
    game::EnemyBehaviour* shooter = w.Spawn("Shooter", Vec3(0, 0, 0));
    shooter->enemyPower = c.power;
    w.engine.Step();
    game::EnemyBullet* bullet = Fire(w, *shooter);
    ASSERT_NE(bullet, nullptr);
    w.engine.Step(60);
    EXPECT_FLOAT_EQ(w.player->Health(), 100.0f - c.loss);
    EXPECT_FALSE(bullet->gameObject().ActiveSelf());
    EXPECT_EQ(w.logs.Count("Enemy Fired"), 1);
  }
}

TEST(EnemyBulletTest, AnEnemyInTheWayTakesTheShootersPowerAsACriticalHit) {
  World w(0.0f, Vec3(0, 0, 12));
  game::EnemyBehaviour* shooter = w.Spawn("Shooter", Vec3(0, 0, 0));
  game::EnemyBehaviour* grunt = w.Spawn("Grunt", Vec3(0, 0, 5));
  GameObject* popup = w.engine.scene().CreateObject("DamagePopup", &grunt->transform(), false);
  grunt->damagePopup = popup->AddComponent<engine::DamageNumbers>();
  w.engine.Step();
  game::EnemyBullet* bullet = Fire(w, *shooter);
  ASSERT_NE(bullet, nullptr);
  // 3.45 units to the grunt's sphere at 10 units per second.
  w.engine.Step(30);
  EXPECT_FLOAT_EQ(grunt->enemyHealth, 26.0f);
  EXPECT_FLOAT_EQ(shooter->enemyHealth, 36.0f);
  // The bullet stopped at the grunt: the character behind it is untouched.
  EXPECT_FLOAT_EQ(w.player->Health(), 100.0f);
  EXPECT_FALSE(bullet->gameObject().ActiveSelf());
  EXPECT_EQ(w.logs.Count("Enemy Fired"), 0);
  const auto popups = engine::Effects::Of(w.engine).DamagePopups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_FLOAT_EQ(popups[0].value, 10.0f);
  EXPECT_TRUE(popups[0].critical);
}

TEST(ExplosionControllerTest, RemovesItselfOnceItsParticlesHaveDiedOut) {
  struct Case {
    bool particles;
    bool onlyDeactivate;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << "particles " << c.particles << ", only deactivate " << c.onlyDeactivate);
    World w;
    GameObject* blast = w.engine.scene().BeginBuild("Explosion");
    blast->tag = "Explosion";
    blast->SetActive(false);
    auto* volume = blast->AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    if (c.particles) {
      auto* p = blast->AddComponent<engine::ParticleEmitter>();
      p->playOnAwake = true;
      p->duration = 0.3f;
      p->rateOverTime = 0.0f;
      p->burstCount = 8;
      p->startLifetime = engine::Vec2(0.7f, 0.7f);
    }
    auto* explosion = blast->AddComponent<game::ExplosionController>();
    explosion->explosionCollider = volume;
    explosion->OnlyDeactivate = c.onlyDeactivate;
    w.engine.scene().EndBuild(*blast);
    // A collider the character switched off on an earlier go is on again when it goes off.
    volume->SetEnabled(false);
    engine::Ref<GameObject> ref(blast);
    blast->SetActive(true);
    EXPECT_TRUE(volume->Enabled());
    w.engine.Step(54);  // 0.9 s: the check at 0.5 s finds the particles alive
    ASSERT_TRUE(ref.Get());
    EXPECT_TRUE(blast->ActiveSelf());
    w.engine.Step(12);  // past the check at 1.0 s
    if (!c.particles) {
      EXPECT_TRUE(ref.Get() && ref->ActiveSelf());
    } else if (c.onlyDeactivate) {
      ASSERT_TRUE(ref.Get());
      EXPECT_FALSE(ref->ActiveSelf());
      // Reused, it goes through the same again.
      ref->SetActive(true);
      w.engine.Step(66);
      EXPECT_FALSE(ref->ActiveSelf());
    } else {
      EXPECT_FALSE(ref.Get());
    }
  }
}

TEST(FireballControllerTest, FallsOntoItsCircleAndBurstsOnTheFrameItArrives) {
  struct Case {
    float height;
    float speed;
    int framesToBurst;  // at 60 frames per second
    bool circleGoneEarly;
  };
  const Case cases[] = {
      {1.0f, 100.0f, 1, false},   // 1.67 units per frame would overshoot: it lands exactly at once
      {20.0f, 35.0f, 34, false},  // 0.583 per frame: within 0.5 after 34 frames (0.17 left)
      {20.0f, 35.0f, 34, true},   // the circle vanished on the way: the burst is where it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "height " << c.height << ", speed " << c.speed);
    World w;
    engine::Scene& scene = w.engine.scene();
    GameObject* circle = scene.CreateObject("Circle");
    circle->transform().SetPosition(Vec3(3, 0, -2));
    GameObject* ball = scene.BeginBuild("Fireball");
    ball->transform().SetPosition(Vec3(3, c.height, -2));
    GameObject* burst = scene.CreateObject("FireballExplosion", &ball->transform(), false);
    auto* fireball = ball->AddComponent<game::FireballController>();
    fireball->fireballSpeed = c.speed;
    fireball->explosionPrefab = burst;
    scene.EndBuild(*ball);
    fireball->SetFireball(circle);
    engine::Ref<GameObject> ballRef(ball), circleRef(circle), burstRef(burst);
    if (c.circleGoneEarly) scene.Destroy(circle);
    w.engine.Step(c.framesToBurst - 1);
    if (c.framesToBurst > 1) {
      ASSERT_TRUE(ballRef.Get());
      EXPECT_FALSE(burst->ActiveSelf());
      EXPECT_GT(ball->transform().Position().y, 0.5f);
      EXPECT_FLOAT_EQ(ball->transform().Position().x, 3.0f);
    }
    w.engine.Step();
    EXPECT_FALSE(ballRef.Get());
    EXPECT_FALSE(circleRef.Get());
    ASSERT_TRUE(burstRef.Get());
    EXPECT_TRUE(burst->ActiveSelf());
    EXPECT_EQ(burst->transform().Parent(), nullptr);
    const Vec3 at = burst->transform().Position();
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.z, -2.0f, 1e-5f);
    EXPECT_LE(at.y, 0.5f);
    if (c.speed * (1.0f / 60.0f) > c.height) {
      EXPECT_FLOAT_EQ(at.y, 0.0f);
    }
  }
}

TEST(LootSpawnerTest, DropsBetweenMinSpawnCountAndOneLessThanMaxSpawnLootCount) {
  struct Case {
    int min, max;
    std::set<int> counts;  // every count seen over the deaths, and only those
  };
  const Case cases[] = {{1, 3, {1, 2}}, {0, 2, {0, 1}}, {0, 3, {0, 1, 2}}, {2, 2, {2}}, {0, 0, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << " / " << c.max);
    World w;
    game::LootScriptable table;
    table.minSpawnCount = c.min;
    table.maxSpawnLootCount = c.max;
    table.lootPattern = {{w.Template("Item_A"), 1}};
    GameObject* o = w.engine.scene().CreateObject("Spawner");
    o->transform().SetPosition(Vec3(4, 0, 7));
    auto* spawner = o->AddComponent<game::LootSpawner>();
    spawner->lootPattern = &table;
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
      const int before = w.Out("Item_A");
      spawner->SpawnLoot();
      seen.insert(w.Out("Item_A") - before);
    }
    EXPECT_EQ(seen, c.counts);
  }
}

TEST(LootSpawnerTest, WeightedDrawTakesTheFirstEntryWhoseRunningSumReachesTheDraw) {
  auto entries = [](std::vector<int> ratios) {
    std::vector<game::LootPattern> out(ratios.size());
    for (size_t i = 0; i < ratios.size(); ++i) out[i].lootRatio = ratios[i];
    return out;
  };
  struct Case {
    std::vector<int> ratios;
    float draw;
    int picked;
  };
  // A weight of 0 after a weight that reaches the same running sum is never drawn: the draw
  // equal to that sum goes to the earlier entry.
  const Case cases[] = {
      {{5, 0, 5}, 0.0f, 0}, {{5, 0, 5}, 5.0f, 0}, {{5, 0, 5}, 5.001f, 2}, {{5, 0, 5}, 10.0f, 2},
      {{0, 0}, 0.0f, 0},    {{0, 3}, 0.5f, 1},    {{}, 0.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "draw " << c.draw << " over " << c.ratios.size() << " entries");
    EXPECT_EQ(game::LootSpawner::PickIndex(entries(c.ratios), c.draw), c.picked);
  }

  // Seeded draws over the (5, 0, 5) table: half and half, never the middle kind.
  World w;
  game::LootScriptable table;
  table.minSpawnCount = 1;
  table.maxSpawnLootCount = 2;
  table.lootPattern = {{w.Template("Item_A"), 5}, {w.Template("Item_B"), 0}, {w.Template("Item_C"), 5}};
  auto* spawner = w.engine.scene().CreateObject("Spawner")->AddComponent<game::LootSpawner>();
  spawner->lootPattern = &table;
  std::map<const engine::Template*, int> counts;
  const int draws = 8000;
  for (int i = 0; i < draws; ++i) ++counts[spawner->GetRandomObjectsFromLootPattern()];
  EXPECT_EQ(counts[w.Template("Item_B")], 0);
  EXPECT_NEAR(counts[w.Template("Item_A")], draws / 2, draws / 20);
  EXPECT_NEAR(counts[w.Template("Item_C")], draws / 2, draws / 20);
  // An entry without a template drops nothing.
  table.lootPattern = {{nullptr, 1}};
  spawner->SpawnLoot();
  EXPECT_EQ(w.Out("Item_A"), 0);
}

TEST(LootSpawnerTest, AnEnemyDropsWhereItDiesButNotWhenKilledWithoutLoot) {
  World w;
  game::EnemyBehaviour* grunt = w.Spawn("Grunt", Vec3(6, 0, 3));
  game::EnemyBehaviour* other = w.Spawn("Grunt", Vec3(-6, 0, 3));
  w.engine.Step();
  grunt->OnTakeDamage(100.0f, false);
  ASSERT_EQ(w.Out("Item_A"), 1);
  other->KillOnRevive();
  EXPECT_EQ(w.Out("Item_A"), 1);
  // A switched-off loot spawner drops nothing either.
  game::EnemyBehaviour* third = w.Spawn("Grunt", Vec3(0, 0, 9));
  third->lootSpawner->SetEnabled(false);
  third->OnTakeDamage(100.0f, false);
  EXPECT_TRUE(third->die);
  EXPECT_EQ(w.Out("Item_A"), 1);
  // The drop starts where the enemy stood and is kicked up from there.
  std::vector<game::CollectableItem*> items;
  w.engine.scene().FindObjectsOfType(items);
  const game::CollectableItem* drop = nullptr;
  for (const game::CollectableItem* item : items) {
    if (item->gameObject().IsAlive()) drop = item;
  }
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->transform().Position(), Vec3(6, 0, 3));
  w.engine.Step(6);
  EXPECT_GT(drop->transform().Position().y, 0.0f);
}

TEST(PickUpPoolTest, AnItemThatFellOutComesBackAndIsDroppedAgainAsAFreshOne) {
  World w;
  const engine::Template& a = *w.Template("Item_A");
  GameObject* first = w.pickUps->Spawn(a, Vec3(0, 0, 0), engine::kIdentity);
  ASSERT_NE(first, nullptr);
  auto* item = first->GetComponent<game::CollectableItem>();
  w.engine.Step(30);
  // Touched, then lost below the arena on the way.
  item->CollectItem();
  EXPECT_TRUE(item->collecting);
  first->transform().SetPosition(Vec3(0, -6, 0));
  w.engine.Step();
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(w.pickUps->Free(a), 1);
  EXPECT_EQ(first->transform().Parent(), &w.pickUps->transform());

  const double droppedAt = w.engine.time().Now();
  GameObject* again = w.pickUps->Spawn(a, Vec3(2, 0, 2), engine::kIdentity);
  EXPECT_EQ(again, first);
  EXPECT_EQ(w.pickUps->Made(a), 1);
  EXPECT_FALSE(item->collecting);
  EXPECT_FALSE(item->goback);
  EXPECT_FALSE(item->itemCollider->IsTrigger());
  EXPECT_FALSE(item->rb->IsKinematic());
  w.engine.Step(6);
  // Kicked up again from where it was dropped.
  EXPECT_GT(again->transform().Position().y, 0.0f);
  EXPECT_NEAR(again->transform().Position().x, 2.0f, 0.5f);
  // The first drop's settle timer (due 3 s after it) leaves the second one moving; its own
  // settles it 3 s after the second drop.
  while (w.engine.time().Now() < droppedAt + 2.9) w.engine.Step();
  EXPECT_FALSE(item->rb->IsKinematic());
  w.engine.Step(12);
  EXPECT_TRUE(item->rb->IsKinematic());
}

}  // namespace
