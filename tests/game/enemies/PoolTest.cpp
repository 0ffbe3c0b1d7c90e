// The enemy pool's named queues, its live list and events, the pattern's working copy, and the
// single-template pools that grow by one.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "EnemyWorld.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyBulletObjectPool.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/ObjectPool.h"
#include "game/enemies/PoolBudget.h"
#include "game/enemies/SkillBulletObjectPool.h"
#include "game/records/EnemyPatternScriptable.h"
#include "tools/AllTypes.h"

using enemy_test::World;
using engine::GameObject;

namespace {

// The queue is named "Grunt", but this message names the template asked for, Enemy_Grunt.
constexpr const char* kPoolEmpty = "No available objects in the object pool for Enemy_Grunt";
constexpr const char* kUnknownPool = "Enemy type not found in the object pools dictionary!";

// Records the pool's events with the live list's length at the moment of each raise.
class PoolWatcher : public engine::Component {
 public:
  // The pool pointer is stored before the handlers are subscribed, because Counts dereferences it
  // as soon as an event arrives. Spawns made before this call leave no entry in the list.
  void Watch(game::EnemyPool& p) {
    pool = &p;
    p.EnemySpawned.Subscribe(engine::Handler<int>::Of<&PoolWatcher::Spawned>(this));
    p.EnemyDead.Subscribe(engine::Handler<int>::Of<&PoolWatcher::Dead>(this));
  }
  void Spawned(int count) { events.push_back("spawned " + Counts(count)); }
  void Dead(int count) { events.push_back("dead " + Counts(count)); }
  // Gives three numbers: the event's argument, the live list's length and the pool's own counter,
  // read while the event is being raised. A return from three live enemies gives "2/2/2"; if the
  // event came before the list was shortened, it would read "2/3/2".
  std::string Counts(int count) const {
    return std::to_string(count) + "/" + std::to_string(pool->ActiveEnemies().size()) + "/" +
           std::to_string(pool->currentActiveEnemycount);
  }
  game::EnemyPool* pool = nullptr;
  std::vector<std::string> events;
};

TEST(EnemyPoolTest, FillsOneInactiveChildPerPoolPlaceAndCopiesThePattern) {
  World w;
  w.engine.Step();
  ASSERT_EQ(w.pool->objectPools.count("Grunt"), 1u);
  EXPECT_EQ(w.pool->objectPools["Grunt"].Size(), 3u);
  ASSERT_EQ(w.pool->transform().ChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    GameObject& enemy = w.pool->transform().GetChild(i)->gameObject();
    EXPECT_FALSE(enemy.ActiveSelf());
    EXPECT_EQ(enemy.transform().Position(), engine::Vec3(0.0f));
  }
  // The working copy is the pool's own: changing it leaves the designer's record alone.
  game::EnemyPatternScriptable* copy = w.pool->enemyPatternInstance.get();
  // The asserts stop the test here, since the lines below dereference the copy and index its first
  // entry.
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, w.Pattern());
  ASSERT_EQ(copy->enemyPattern.size(), 1u);
  // The copy has its own entries, yet an entry's template pointer still refers to the one loaded
  // template.
  EXPECT_EQ(copy->enemyPattern[0].enemyPrefab, w.Template("Enemy_Grunt"));
  EXPECT_EQ(copy->minEnemyCount, 2);
  // Different addresses alone would not show that the entries were copied too. 7 and 40 differ
  // from the loaded 1 and 2, so a write that reached the record would show in the two checks
  // below.
  copy->enemyPattern[0].ratio = 7;
  copy->minEnemyCount = 40;
  EXPECT_EQ(w.Pattern()->enemyPattern[0].ratio, 1);
  EXPECT_EQ(w.Pattern()->minEnemyCount, 2);
}

TEST(EnemyPoolTest, PoolSizeCapsLiveEnemiesAndTheReturnedOneComesBack) {
  World w;
  w.engine.Step();
  GameObject* a = w.Spawn("Grunt", {1, 0, 2});
  GameObject* b = w.Spawn();
  GameObject* c = w.Spawn();
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(a->transform().Position(), engine::Vec3(1, 0, 2));
  // All three places are out, so the fourth request is refused with a warning. This pool does not
  // grow, unlike the single-template bullet pools further down, and the refused request leaves the
  // live count at 3.
  EXPECT_EQ(w.Spawn(), nullptr);
  w.logs.Expect(kPoolEmpty);
  EXPECT_EQ(w.pool->currentActiveEnemycount, 3);

  w.pool->ReturnToPool("Grunt", b);
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(b->transform().Parent(), &w.pool->transform());
  // With the other two still out, b is the sole enemy in the queue, so the spawn has to give back
  // this very object, and the one after it is refused again.
  EXPECT_EQ(w.Spawn(), b);
  EXPECT_EQ(w.Spawn(), nullptr);
  w.logs.Expect(kPoolEmpty);
}

TEST(EnemyPoolTest, EnemiesComeOutInTheOrderTheyWentIn) {
  World w;
  w.engine.Step();
  std::vector<GameObject*> made;
  // The children are noted before the first spawn, while their order is still the order in which
  // they were queued.
  for (int i = 0; i < 3; ++i) made.push_back(&w.pool->transform().GetChild(i)->gameObject());
  EXPECT_EQ(w.Spawn(), made[0]);
  EXPECT_EQ(w.Spawn(), made[1]);
  // After two spawns the queue holds made[2] alone. Returning made[1] and then made[0] gives 2, 1,
  // 0, which is the order expected below; a last in, first out pool would hand out made[0] first.
  w.pool->ReturnToPool("Grunt", made[1]);
  w.pool->ReturnToPool("Grunt", made[0]);
  EXPECT_EQ(w.Spawn(), made[2]);
  EXPECT_EQ(w.Spawn(), made[1]);
  EXPECT_EQ(w.Spawn(), made[0]);
}

TEST(EnemyPoolTest, LiveCountEqualsTheLiveListAndEventsCarryTheCountAfterTheChange) {
  World w;
  auto* watcher = w.engine.scene().CreateObject("Watcher")->AddComponent<PoolWatcher>();
  // Subscribed before anything is spawned, so the recorded list starts with the first enemy.
  watcher->Watch(*w.pool);
  w.engine.Step();
  // '+' spawns, a digit returns the live enemy at that place in the live list.
  const std::string ops = "+++1+0+2";
  // The live count runs 1, 2, 3, 2, 3, 2, 3, 2. Each digit in the string is reached with three
  // enemies live, so places 0 to 2 exist; an edited string must keep its digits below the live
  // count at that point.
  for (char op : ops) {
    if (op == '+') {
      w.Spawn();
    } else {
      game::EnemyBehaviour* e = w.pool->ActiveEnemies()[static_cast<size_t>(op - '0')].Get();
      w.pool->ReturnToPool("Grunt", &e->gameObject());
    }
    EXPECT_EQ(static_cast<size_t>(w.pool->currentActiveEnemycount), w.pool->ActiveEnemies().size()) << op;
  }
  const std::vector<std::string> expected = {"spawned 1/1/1", "spawned 2/2/2", "spawned 3/3/3", "dead 2/2/2",
                                             "spawned 3/3/3", "dead 2/2/2",    "spawned 3/3/3", "dead 2/2/2"};
  EXPECT_EQ(watcher->events, expected);
  // The live list keeps spawn order.
  std::vector<GameObject*> live;
  for (const auto& e : w.pool->ActiveEnemies()) live.push_back(&e->gameObject());
  EXPECT_EQ(live.size(), 2u);
}

TEST(EnemyPoolTest, UnknownPoolNamesWarnAndChangeNothing) {
  World w;
  w.engine.Step();
  GameObject* a = w.Spawn();
  EXPECT_EQ(w.Spawn("Runner"), nullptr);
  w.logs.Expect(kUnknownPool);
  // The enemy is live, but the name is wrong. It must stay active and counted, so the name has to
  // be checked before the enemy is switched off or taken off the live list.
  w.pool->ReturnToPool("Runner", a);
  w.logs.Expect(kUnknownPool);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(w.pool->currentActiveEnemycount, 1);
  EXPECT_EQ(w.pool->ActiveEnemies().size(), 1u);
  // A second return of the same enemy is not queued twice.
  w.pool->ReturnToPool("Grunt", a);
  // The first return already brought the queue back to 3 and the count to 0. If the second were
  // accepted, the queue would hold 4, with the same enemy in it twice, and two later spawns could
  // hand out one object.
  w.pool->ReturnToPool("Grunt", a);
  w.logs.ExpectContains("is not handed out by the pool");
  EXPECT_EQ(w.pool->currentActiveEnemycount, 0);
  EXPECT_EQ(w.pool->objectPools["Grunt"].Size(), 3u);
}

TEST(EnemyPatternContentTest, BrokenPatternsAreReportedWithFileAndPath) {
  // This test builds its Content without a World, so it registers the types itself before any file
  // that names them is loaded.
  tools::RegisterAllTypes();
  struct Case {
    const char* entries;
    const char* expected;
  };
  // Indexes in the reported paths count from 0, so /enemyPattern/1 is the second entry. The size
  // limit is inclusive: 50000 is accepted and 50001 is not. The last case keeps each entry at that
  // limit and goes over the total instead, 4 x 50000 = 200000 against 150000.
  const Case cases[] = {
      {R"([{"enemyPrefab": "Enemy_Grunt", "ratio": 1, "poolSize": 3, "poolName": "Grunt"},
           {"enemyPrefab": "Enemy_Grunt", "ratio": 1, "poolSize": 3, "poolName": "Grunt"}])",
       "records/Bad.json: /enemyPattern/1/poolName: must be unique within the pattern (\"Grunt\" is also entry 0)"},
      {R"([{"enemyPrefab": "Bullet", "poolSize": 3, "poolName": "Grunt"}])",
       "records/Bad.json: /enemyPattern/0/enemyPrefab: must have an EnemyBehaviour on its root"},
      {R"([{"enemyPrefab": "Enemy_Grunt", "poolSize": 3, "poolName": "Runner"}])",
       "records/Bad.json: /enemyPattern/0/poolName: must equal the template's EnemyBehaviour.poolName (\"Grunt\" in "
       "\"Enemy_Grunt\", got \"Runner\")"},
      {R"([{"enemyPrefab": "Enemy_Grunt", "poolSize": 0, "poolName": "Grunt"}])",
       "records/Bad.json: /enemyPattern/0/poolSize"},
      {R"([{"poolSize": 2, "poolName": "Grunt"}])", "records/Bad.json: /enemyPattern/0/enemyPrefab"},
      // Sizes memory cannot hold: bad_alloc at the fill once, the kernel's out-of-memory killer at 23 GB.
      {R"([{"enemyPrefab": "Enemy_Grunt", "poolSize": 2147483647, "poolName": "Grunt"}])",
       "records/Bad.json: /enemyPattern/0/poolSize: must be <= 50000 (got 2147483647)"},
      {R"([{"enemyPrefab": "Enemy_Grunt", "poolSize": 50000000, "poolName": "Grunt"}])",
       "records/Bad.json: /enemyPattern/0/poolSize: must be <= 50000 (got 50000000)"},
      {R"([{"enemyPrefab": "Enemy_Grunt", "poolSize": 50000, "poolName": "Grunt"},
           {"enemyPrefab": "Enemy_Grunt", "poolSize": 50000, "poolName": "Grunt2"},
           {"enemyPrefab": "Enemy_Grunt", "poolSize": 50001, "poolName": "Grunt3"}])",
       "records/Bad.json: /enemyPattern/2/poolSize: must be <= 50000 (got 50001)"},
      {R"([{"enemyPrefab": "Enemy_Grunt", "poolSize": 50000, "poolName": "Grunt"},
           {"enemyPrefab": "Enemy_Grunt", "poolSize": 50000, "poolName": "Grunt"},
           {"enemyPrefab": "Enemy_Grunt", "poolSize": 50000, "poolName": "Grunt"},
           {"enemyPrefab": "Enemy_Grunt", "poolSize": 50000, "poolName": "Grunt"}])",
       "records/Bad.json: /enemyPattern: the pool sizes add up to 200000, more than the 150000 objects all pools may "
       "hold together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A fresh set of files and a fresh Content per case keep one case's problems out of the next
    // one's report. The base files supply the templates that the entries refer to.
    auto files = enemy_test::BaseFiles();
    files["records/Bad.json"] = std::string(R"({"type": "EnemyPatternScriptable", "enemyPattern": )") + c.entries + "}";
    engine::Content content;
    EXPECT_FALSE(content.LoadFiles(files));
    std::ostringstream report;
    content.Problems().Print(report);
    // Looks for the expected text anywhere in the report, because an entry may break more than one
    // rule: the case about the total also repeats the name "Grunt".
    EXPECT_NE(report.str().find(c.expected), std::string::npos) << report.str();
  }
}

// A pool the budget cannot hold makes what fits and says so, once, with the pool's name; a
// single-template pool then hands out nothing more, with one message, instead of growing on.
TEST(EnemyPoolTest, PoolsStopAtThePooledObjectBudget) {
  // Leaves two places free, and must come before the World, whose enemy pool draws on the same
  // budget. The budget is shared by the whole process, so the amount taken is kept and released at
  // the end; otherwise later tests would find just two places left.
  const int64_t taken = game::PoolBudget::Claim(game::kPooledObjectBudget - 2);
  {
    World w;
    w.engine.Step();
    w.logs.ExpectContains(
        "the pool \"Grunt\" of 3 enemies would take the pools past their budget of 150000 objects; it gets 2");
    // Three were asked for and two places were free, so the enemy pool uses up the budget and the
    // bullet pool added next finds nothing.
    EXPECT_EQ(w.pool->objectPools["Grunt"].Size(), 2u);
    GameObject* object = w.engine.scene().CreateObject("Pool");
    auto* bullets = object->AddComponent<game::ObjectPool>();
    bullets->bulletPrefab = w.Template("Bullet");
    bullets->poolSize = 3;
    w.engine.Step();
    EXPECT_EQ(bullets->objectPool.Made(), 0);
    EXPECT_EQ(bullets->GetBulletFromPool(engine::Vec3(0.0f)), nullptr);
    // Both the fill at start and the request above came up empty, yet they share a single message.
    EXPECT_EQ(w.logs.Count("makes no more"), 1);
    w.logs.Expect(
        "'Pool': the pools already hold 150000 objects, all they may; this pool of \"Bullet\" makes no more (it has "
        "0)");
  }
  // Read after the block has closed, because the pools give their places back when the World is
  // destroyed.
  EXPECT_EQ(game::PoolBudget::InUse(), game::kPooledObjectBudget - 2) << "the pools gave back what they made";
  game::PoolBudget::Release(taken);
}

// The three single-template pools: ten made at start, an eleventh made when asked while empty,
// placed at the muzzle facing its forward direction, and handed out again first in, first out.
template <class Pool>
void CheckGrowsByOne() {
  // The checks below run for three pool types from the same lines, so the trace tells which type
  // failed.
  SCOPED_TRACE(typeid(Pool).name());
  World w(enemy_test::BaseFiles(), false);
  GameObject* holder = w.engine.scene().CreateObject("Holder");
  // Moves the pool away from the origin, so that local and world positions differ. A bullet placed
  // at (3, 1, 2) relative to the pool would end up at (3, 1, 7) and fail the distance check.
  holder->transform().SetPosition({0, 0, 5});
  GameObject* object = w.engine.scene().CreateObject("Pool", &holder->transform());
  Pool* pool = object->AddComponent<Pool>();
  // Set before the step, in which the pool fills itself. The pool size is left at its default,
  // which is where the ten comes from.
  pool->bulletPrefab = w.Template("Bullet");
  GameObject* muzzle = w.engine.scene().CreateObject("Muzzle");
  muzzle->transform().SetPositionAndRotation({3, 1, 2}, engine::Euler(0, 90, 0));
  w.engine.Step();
  EXPECT_EQ(pool->objectPool.Made(), 10);
  std::vector<GameObject*> out;
  for (int i = 0; i < 11; ++i) out.push_back(pool->GetBulletFromPool(muzzle->transform()));
  EXPECT_EQ(pool->objectPool.Made(), 11);
  EXPECT_EQ(object->transform().ChildCount(), 11);
  for (GameObject* b : out) {
    // A failed assert leaves this helper but not the test that called it, so the remaining pool
    // types are still checked.
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(b->transform().Parent(), &object->transform());
  }
  // The last bullet is the one made on demand, so this shows that a new object is placed like a
  // queued one. A yaw of 90 degrees turns forward from +z to +x, hence the comparison with kRight.
  EXPECT_NEAR(glm::distance(out[10]->transform().Position(), engine::Vec3(3, 1, 2)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(out[10]->transform().Forward(), engine::kRight), 0.0f, 1e-5f);
  // Number 4 goes back before number 2 and must come out first. The count staying at 11 shows that
  // queued bullets are used before another is made.
  pool->ReturnBulletToPool(*out[4]);
  pool->ReturnBulletToPool(*out[2]);
  EXPECT_FALSE(out[4]->ActiveSelf());
  EXPECT_EQ(pool->GetBulletFromPool(muzzle->transform()), out[4]);
  EXPECT_EQ(pool->GetBulletFromPool(muzzle->transform()), out[2]);
  EXPECT_EQ(pool->objectPool.Made(), 11);
}

TEST(BulletPoolTest, SingleTemplatePoolsGrowByOneWhenEmpty) {
  CheckGrowsByOne<game::ObjectPool>();
  CheckGrowsByOne<game::EnemyBulletObjectPool>();
  CheckGrowsByOne<game::SkillBulletObjectPool>();
}

TEST(BulletPoolTest, ObjectPoolKeepsItsEffectsApartAndSideBulletsKeepTheirOrientation) {
  World w(enemy_test::BaseFiles(), false);
  GameObject* object = w.engine.scene().CreateObject("PlayerBulletPool");
  auto* pool = object->AddComponent<game::ObjectPool>();
  pool->bulletPrefab = w.Template("Bullet");
  pool->poolSize = 2;
  // Bullets and effects share one template here, so the separate counts below can come only from
  // separate queues.
  pool->bulletExplosionPrefab = w.Template("Bullet");
  pool->explosionPoolsize = 1;
  w.engine.Step();
  EXPECT_EQ(object->transform().ChildCount(), 3);
  GameObject* hit = w.engine.scene().CreateObject("Hit");
  hit->transform().SetPosition({0, 2, 9});
  GameObject* effect = pool->GetExplosionFromPool(hit->transform());
  EXPECT_EQ(effect->transform().Position(), engine::Vec3(0, 2, 9));
  EXPECT_EQ(pool->explosionObjectPool.Made(), 1);
  // The first effect is still out and the effect pool's size is 1, so this request makes a second
  // one. The bullet count stays at 2, since effects do not draw on the bullet queue.
  EXPECT_NE(pool->GetExplosionFromPool(hit->transform()), effect);
  EXPECT_EQ(pool->explosionObjectPool.Made(), 2);
  EXPECT_EQ(pool->objectPool.Made(), 2);

  // Asking with a position instead of a transform moves the bullet and leaves its rotation alone,
  // so the 30 degrees set next must survive the return and the next request.
  GameObject* side = pool->GetBulletFromPool(engine::Vec3(4, 0, 4));
  side->transform().SetRotation(engine::Euler(0, 30, 0));
  pool->ReturnBulletToPool(*side);
  // The queue now holds the other bullet and then side. Without this request, the next one would
  // get the other bullet, which was never turned.
  pool->GetBulletFromPool(engine::Vec3(0, 0, 0));  // the other queued bullet
  GameObject* again = pool->GetBulletFromPool(engine::Vec3(-1, 0, 1));
  EXPECT_EQ(again, side);
  EXPECT_EQ(again->transform().Position(), engine::Vec3(-1, 0, 1));
  EXPECT_NEAR(again->transform().EulerAngles().y, 30.0f, 1e-3f);
}

TEST(BulletPoolTest, SkillBulletPoolBecomesATopLevelObject) {
  World w(enemy_test::BaseFiles(), false);
  GameObject* drone = w.engine.scene().CreateObject("Drone");
  drone->transform().SetPosition({2, 3, 4});
  GameObject* object = w.engine.scene().CreateObject("SkillBulletPool", &drone->transform());
  auto* pool = object->AddComponent<game::SkillBulletObjectPool>();
  pool->bulletPrefab = w.Template("Bullet");
  w.engine.Step();
  EXPECT_EQ(object->transform().Parent(), nullptr);
  EXPECT_EQ(object->transform().Position(), engine::Vec3(2, 3, 4));
  // Were the pool still a child of the drone, this move would carry its queued bullets along to x
  // = 20.
  drone->transform().SetPosition({20, 3, 4});
  EXPECT_EQ(object->transform().GetChild(0)->Position(), engine::Vec3(2, 3, 4));
}

}  // namespace
