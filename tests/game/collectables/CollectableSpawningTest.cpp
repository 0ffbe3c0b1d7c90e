// What puts pick-ups and chests into a level, on an engine set up as the game sets it up and the
// game's own item and chest templates, with the arena built by hand: the chest check's chance,
// maximum and timer, the ground probe, the magnet's pull, the item spawner's heart chance and its
// ring around the hero, and the chest's ring (leaving early, entering while it falls).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/collectables/CoinItem.h"
#include "game/collectables/CollectableController.h"
#include "game/collectables/CollectableItemSpawner.h"
#include "game/collectables/HeartItem.h"
#include "game/collectables/MagnetItem.h"
#include "game/collectables/RewardChest.h"
#include "game/player/PlayerCollector.h"
#include "game/player/PlayerMovement.h"
#include "tests/support/GameWorld.h"

namespace collectable_spawning_test {
namespace {

using engine::Vec3;

// Settings shared by the tests here. The fixed seed makes the random picks repeat from run to run,
// and the fixed frame of 0.02 s lets a test turn seconds into an exact number of frames: 1 s is 50
// of them.
engine::EngineOptions Options(uint64_t seed = 1) {
  engine::EngineOptions o;
  o.seed = seed;
  // One physics step a frame: contacts come in the frame they happen.
  o.fixedFrameSeconds = 0.02f;
  o.echoLog = false;
  return o;
}

const engine::Template& Named(const char* name) {
  const engine::Template* t = testing_support::GameContent()->FindTemplate(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

// Gives the layer's index, which is what an object's layer field takes. A mask needs it shifted
// into a bit first, as the controller's layerMask below does.
int Layer(const char* name) { return testing_support::GameContent()->Project().LayerIndex(name); }

// A 60 x 60 floor tagged "Ground" with a navigation mesh, the fog sides at +-20, the controller
// (with the items' container) and the hero: its body tagged "Player" and its collector.
struct Arena {
  // The order matters: the floor has to exist before the navigation mesh is built from the scene,
  // and the container before the hero's collector is pointed at it. The single step at the end
  // lets the components run a first frame, so a test begins with a running scene.
  explicit Arena(uint64_t seed = 1) : world({}, Options(seed)) {
    engine::Scene& scene = world.engine().scene();
    ground = scene.BeginBuild("Ground");
    ground->tag = "Ground";
    ground->layer = Layer("Ground");
    auto* floor = ground->AddComponent<engine::BoxCollider>();
    floor->size = Vec3(60.0f, 1.0f, 60.0f);
    // Half the box's height below the object, so the floor's top lies at the object's own y. A
    // test that moves the ground to -29.5 therefore gets a surface at exactly -29.5.
    floor->center = Vec3(0.0f, -0.5f, 0.0f);
    auto* walkable = ground->AddComponent<engine::NavMeshSource>();
    walkable->size = Vec3(60.0f, 0.0f, 60.0f);
    scene.EndBuild(*ground);
    auto side = [&](const char* name, Vec3 at) {
      engine::GameObject* o = scene.CreateObject(name);
      o->transform().SetPosition(at);
      return o;
    };
    engine::GameObject* root = scene.BeginBuild("CollectableController");
    controller = root->AddComponent<game::CollectableController>();
    controller->rewardChestPrefab = &Named("RewardChest");
    controller->leftSideFog = side("FogLeft", Vec3(-20.0f, 0.0f, 0.0f));
    controller->rightSidefog = side("FogRight", Vec3(20.0f, 0.0f, 0.0f));
    controller->lowerSideFog = side("FogBackward", Vec3(0.0f, 0.0f, -20.0f));
    controller->upperSideFog = side("FogForward", Vec3(0.0f, 0.0f, 20.0f));
    // The chest probe sees these two layers alone. Obstacles belong in the mask so that a rock
    // over the ground is met first and spoils the spot; anything on another layer, such as "Fog",
    // is looked through.
    controller->layerMask = (1u << Layer("Ground")) | (1u << Layer("Obstacle"));
    controller->maxRewardedChestAtTime = 0;  // no checks unless a test wants them
    container = scene.CreateObject("CollectableItems");
    container->transform().SetParent(&root->transform());
    scene.EndBuild(*root);
    hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    hero->layer = Layer("Player");
    auto* body = hero->AddComponent<engine::RigidBody>();
    body->useGravity = false;
    // Kinematic and without gravity, the hero stays where a test puts it, and moving its transform
    // is enough to bring it into a chest's volume or out of it.
    body->isKinematic = true;
    auto* capsule = hero->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    // Half of the 1.8 height, so the capsule's lower end touches y = 0, the floor's top, when the
    // hero stands at height 0.
    capsule->center = Vec3(0.0f, 0.9f, 0.0f);
    hero->AddComponent<game::PlayerCollector>()->collectibleItemParent = container;
    // What the pick-ups fly to.
    hero->AddComponent<game::PlayerMovement>();
    // In a corner, away from the chests a test drops.
    hero->transform().SetPosition(Vec3(28.0f, 0.0f, 28.0f));
    scene.EndBuild(*hero);
    // Built once, from the floor as it is now. Ground moved later by a test leaves this mesh
    // behind; the chest probe is unaffected, since it meets colliders.
    world.engine().GetSystem<engine::Navigation>()->BuildFromScene();
    world.engine().Step();
  }

  // Looks below the controller's object, so it finds the chests parented there, whether the
  // controller dropped them or ChestAt placed them. It is independent of currentChestCount, which
  // a test may set by hand.
  std::vector<game::RewardChest*> Chests() const {
    std::vector<game::RewardChest*> chests;
    controller->gameObject().GetComponentsInChildren<game::RewardChest>(chests);
    return chests;
  }
  // Steps until the controller's timer has run `seconds` (frames of 0.02 s).
  void Run(float seconds) { world.engine().Step(static_cast<int>(std::lround(seconds / 0.02f))); }

  // Declared first, so the engine exists before the constructor's body fills the pointers below.
  // They point into its scene and are valid no longer than it is.
  testing_support::GameWorld world;
  engine::GameObject* ground = nullptr;
  engine::GameObject* container = nullptr;
  engine::GameObject* hero = nullptr;
  game::CollectableController* controller = nullptr;
};

TEST(ChestCheckTest, TheChanceDecidesEachCheckAndTheMaximumStopsThem) {
  struct Case {
    float ratio;
    int expectedChests;
  };
  // Ten checks of 1 s each, at most three chests at a time.
  for (const Case c : {Case{0.0f, 0}, Case{1.0f, 3}}) {
    SCOPED_TRACE(c.ratio);
    Arena a;
    a.controller->chestRewardRatio = c.ratio;
    a.controller->timeStepRewardChestSpawn = 1.0f;
    a.controller->maxRewardedChestAtTime = 3;
    for (int check = 1; check <= 10; ++check) {
      // 1.02 s is 51 frames: 50 bring the timer to 1 s and one more carries it past. Each round
      // thus holds one check, and the timer starts again from 0 for the next.
      a.Run(1.02f);
      // At ratio 1 the count goes 1, 2, 3 and then stays at 3 through check 10; at ratio 0 it
      // stays at 0.
      const int expected = std::min(check, c.expectedChests) * (c.ratio > 0.0f ? 1 : 0);
      ASSERT_EQ(a.controller->currentChestCount, expected) << "after check " << check;
    }
    a.world.engine().Step();
    const std::vector<game::RewardChest*> chests = a.Chests();
    ASSERT_EQ(static_cast<int>(chests.size()), c.expectedChests);
    for (const game::RewardChest* chest : chests) {
      // Inside the fog, turned to face the camera, dropped from height 20.
      const Vec3 p = chest->transform().Position();
      // The fog sides stand at 20 while the floor reaches 30, so a chest picked from the whole
      // floor instead of the fogged area could fail here.
      EXPECT_LE(std::abs(p.x), 20.0f);
      EXPECT_LE(std::abs(p.z), 20.0f);
      EXPECT_NEAR(chest->transform().EulerAngles().y, 180.0f, 0.01f);
    }
  }
}

TEST(ChestCheckTest, AtTheMaximumTheTimerStandsAndGoesOnFromThereWhenAChestIsTaken) {
  Arena a;
  a.controller->chestRewardRatio = 1.0f;
  a.controller->timeStepRewardChestSpawn = 1.0f;
  a.controller->maxRewardedChestAtTime = 1;
  // Only the count is set; no chest stands in the scene. The controller goes by this number, so
  // one of one is enough to hold its timer, and Chests() can still be empty further down.
  a.controller->currentChestCount = 1;
  a.controller->timerToSpawnChest = 0.7f;
  // 250 frames, five times the check's period. A timer that ran on at the maximum would have moved
  // away from 0.7 or been reset by now.
  a.Run(5.0f);
  EXPECT_FLOAT_EQ(a.controller->timerToSpawnChest, 0.7f);
  a.controller->ChestRewardTaken();
  EXPECT_EQ(a.controller->currentChestCount, 0);
  EXPECT_EQ(a.controller->ChestsOpened(), 1);
  // Ten frames: 0.7 + 10 x 0.02 = 0.9. The time gathered before the stop is kept, and the check is
  // still 0.1 s away.
  a.Run(0.2f);
  EXPECT_NEAR(a.controller->timerToSpawnChest, 0.9f, 1e-4f);
  EXPECT_TRUE(a.Chests().empty());
  // Six frames: five bring 0.9 up to 1.0 and the sixth goes past it. The check falls in that last
  // frame, which is why the timer still reads exactly 0 afterwards.
  a.Run(0.12f);
  EXPECT_EQ(a.controller->currentChestCount, 1);
  EXPECT_FLOAT_EQ(a.controller->timerToSpawnChest, 0.0f);
  a.world.engine().Step();
  EXPECT_EQ(a.Chests().size(), 1u);
}

TEST(ChestPlacementTest, OnlyAProbeFromHeightTwentyThatMeetsGroundWithinFiftyDropsAChest) {
  struct Case {
    const char* name;
    const char* groundTag;
    float groundTop;   // height of the floor's top
    bool rockAbove;    // an obstacle covering the whole area, on the probe's layers
    bool rockOffMask;  // the same on a layer the probe does not see
    bool placed;
  };
  // The reach is measured from height 20: a top at -29.5 is 49.5 below the probe's start and is
  // met, one at -30.5 is 50.5 below and is not. Floor and rock both cover the whole fogged area,
  // so the result is the same for whichever point is picked, and the seed plays no part.
  const Case cases[] = {
      {"ground", "Ground", 0.0f, false, false, true},
      {"ground just within reach", "Ground", -29.5f, false, false, true},
      {"ground beyond reach", "Ground", -30.5f, false, false, false},
      {"floor not tagged ground", "Untagged", 0.0f, false, false, false},
      {"a rock over the ground", "Ground", 0.0f, true, false, false},
      {"a rock the probe does not see", "Ground", 0.0f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena a;
    a.ground->tag = c.groundTag;
    // No frame is stepped between this move and the probe, so the probe has to find the colliders
    // where the transforms now put them.
    a.ground->transform().SetPosition(Vec3(0.0f, c.groundTop, 0.0f));
    if (c.rockAbove || c.rockOffMask) {
      engine::GameObject* rock = a.world.engine().scene().BeginBuild("Rock");
      rock->layer = c.rockAbove ? Layer("Obstacle") : Layer("Fog");
      rock->AddComponent<engine::BoxCollider>()->size = Vec3(60.0f, 1.0f, 60.0f);
      // The rock spans heights 1.5 to 2.5, between the probe's start and the floor. On the
      // obstacle layer it is hit before the ground, and it carries no "Ground" tag.
      rock->transform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
      a.world.engine().scene().EndBuild(*rock);
    }
    EXPECT_EQ(a.controller->PickAPointOnAvailableArea(), c.placed);
    // The message comes after ten tries have failed, together with the false return; one bad point
    // alone is not reported.
    if (!c.placed) a.world.logs().Expect("Failed to find a suitable point after 10 attempts.");
    a.world.engine().Step();
    EXPECT_EQ(a.Chests().size(), c.placed ? 1u : 0u);
  }
}

// A loose item of kind K in `parent`, settled at `at`.
template <class K>
K* LooseItem(Arena& a, const char* prefab, Vec3 at, engine::GameObject* parent) {
  // The named template has to carry the item class asked for, otherwise the result is null.
  // Without a parent the item becomes a root of the scene.
  engine::GameObject* o = Named(prefab).Instantiate(a.world.engine().scene(), at, engine::Quat(1, 0, 0, 0),
                                                    parent ? &parent->transform() : nullptr);
  return o->GetComponent<K>();
}

// The four items lie 6 from the origin and the hero stands far off at (28, 28), so none is picked
// up by touch. The magnet has to fly to the hero first, and its pull begins on arrival.
TEST(MagnetTest, AMagnetPullsTheItemsInTheContainerButNotThoseItMayNotTakeNorItemsOutside) {
  Arena a;
  game::CoinItem* inside = LooseItem<game::CoinItem>(a, "Item_Coin", Vec3(6.0f, 0.0f, 0.0f), a.container);
  game::HeartItem* heart = LooseItem<game::HeartItem>(a, "Item_Heart", Vec3(-6.0f, 0.0f, 0.0f), a.container);
  game::MagnetItem* magnet = LooseItem<game::MagnetItem>(a, "Item_Magnet", Vec3(0.0f, 0.0f, 6.0f), a.container);
  engine::GameObject* elsewhere = a.world.engine().scene().CreateObject("Elsewhere");
  game::CoinItem* outside = LooseItem<game::CoinItem>(a, "Item_Coin", Vec3(0.0f, 0.0f, -6.0f), elsewhere);
  a.world.engine().Step(2);
  // Started items moved into the container (the collector's); put the outside one back.
  outside->transform().SetParent(&elsewhere->transform(), true);
  ASSERT_EQ(inside->transform().Parent(), &a.container->transform());
  magnet->DirectCollect();
  // The magnet is destroyed when it is collected. These handles turn false when their object goes,
  // where the plain pointers would be left dangling.
  engine::Ref<game::MagnetItem> magnetRef(magnet);
  engine::Ref<game::CoinItem> insideRef(inside);
  // At most 300 frames, or 6 s, for a flight of about 35.6 units; it ends as soon as the magnet is
  // gone. The coin starts only then, so it is still on its way when checked.
  for (int i = 0; i < 300 && magnetRef; ++i) a.world.engine().Step();
  ASSERT_FALSE(magnetRef) << "the magnet did not arrive";
  EXPECT_EQ(a.controller->MagnetsCollected(), 1);
  ASSERT_TRUE(insideRef);
  EXPECT_TRUE(insideRef->directCollect);
  EXPECT_FALSE(heart->collecting);
  EXPECT_FALSE(outside->collecting);
}

TEST(ItemSpawnerTest, TheHeartChanceSetsTheShareOfHeartsAndEveryItemLandsInTheRingOnWalkableGround) {
  struct Case {
    float chance;
    int minHearts, maxHearts;  // of 1000 placements
  };
  // At a chance of 0.1, 1000 placements give 100 hearts on average with a standard deviation of
  // about 9.5, so 70 to 130 allows a little over three deviations either way. At 0 and 1 there is
  // no spread to allow for.
  for (const Case c : {Case{0.0f, 0, 0}, Case{0.1f, 70, 130}, Case{1.0f, 1000, 1000}}) {
    SCOPED_TRACE(c.chance);
    Arena a(11);
    auto* spawner = a.world.engine().scene().CreateObject("Spawner")->AddComponent<game::CollectableItemSpawner>();
    spawner->heartPrefab = &Named("Item_Heart");
    spawner->coinPrefab = &Named("Item_CoinStack");
    spawner->player = a.hero;
    spawner->heartSpawnChance = c.chance;
    spawner->minSpawnRadius = 6.0f;
    spawner->maxSpawnRadius = 12.0f;
    spawner->minDistanceFromPlayer = 5.0f;
    // Far below the 1000 placements made. A direct SpawnCollectable call still succeeds beyond the
    // maximum; reaching it shows in collectablesAtMaxCapacity.
    spawner->maxCollectableOnLevel = 10;
    // Off the origin, so a ring laid around the wrong centre would be noticed. The farthest point
    // is 3 + 12 = 15 along x, well inside the floor's 30, so the whole ring is walkable.
    a.hero->transform().SetPosition(Vec3(3.0f, 0.0f, -2.0f));
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(spawner->SpawnCollectable());
    EXPECT_GE(spawner->HeartsPlaced(), c.minHearts);
    EXPECT_LE(spawner->HeartsPlaced(), c.maxHearts);
    EXPECT_EQ(spawner->collectableCounter, 1000);
    EXPECT_TRUE(spawner->collectablesAtMaxCapacity);
    std::vector<game::CollectableItem*> items;
    // No frame has been stepped since the items were placed, so they are still roots; once started
    // they would move into the hero's container and this search would miss them.
    for (engine::GameObject* root : a.world.engine().scene().Roots()) {
      if (root->GetComponent<game::CollectableItem>()) items.push_back(root->GetComponent<game::CollectableItem>());
    }
    ASSERT_EQ(items.size(), 1000u);
    for (const game::CollectableItem* item : items) {
      const Vec3 p = item->transform().Position();
      EXPECT_FLOAT_EQ(p.y, game::CollectableItemSpawner::kItemHeight);
      const float d = std::hypot(p.x - 3.0f, p.z + 2.0f);
      // The walkable point nearest a candidate at least 5 away: on open ground it is the candidate.
      EXPECT_GE(d, 5.0f - 0.3f);
      EXPECT_LE(d, 12.0f + 0.3f);
    }
  }
}

TEST(ItemSpawnerTest, ItPlacesOneItemEveryIntervalAndSaysSoOnceWhenThereIsNoWalkableGround) {
  Arena a;
  auto* spawner = a.world.engine().scene().CreateObject("Spawner")->AddComponent<game::CollectableItemSpawner>();
  spawner->heartPrefab = &Named("Item_Heart");
  spawner->coinPrefab = &Named("Item_CoinStack");
  spawner->player = a.hero;
  spawner->spawnInterval = 2.0f;
  // 205 frames: placements fall due at about 2 s and 4 s, and the extra 0.1 s keeps rounding in
  // the timer from pushing the second one out of the run.
  a.Run(4.1f);
  EXPECT_EQ(spawner->collectableCounter, 2);
  a.world.engine().GetSystem<engine::Navigation>()->ClearNavMesh();
  // More intervals come due without a navigation mesh. Each fails, yet the message must appear
  // once and the counter must stay at 2.
  a.Run(4.0f);
  a.world.logs().ExpectContains("CollectableItemSpawner: no walkable spot between");
  EXPECT_EQ(a.world.logs().Count("CollectableItemSpawner: no walkable spot between"), 1);
  EXPECT_EQ(spawner->collectableCounter, 2);
}

struct ChestAt {
  // Places a chest without going through a check, so the controller's count is not raised. It is
  // turned by 180 degrees, as the controller's own chests are.
  ChestAt(Arena& a, Vec3 at) {
    engine::GameObject* o =
        Named("RewardChest")
            .Instantiate(a.world.engine().scene(), at, engine::Euler(0.0f, 180.0f, 0.0f), &a.controller->transform());
    chest = o->GetComponent<game::RewardChest>();
  }
  float Ring() const { return chest->loadingImage->FillAmount(); }
  game::RewardChest* chest = nullptr;
};

TEST(RewardChestTest, LeavingTheVolumeOneFrameBeforeTheRingIsFullResetsIt) {
  Arena a;
  a.hero->transform().SetPosition(Vec3(0.0f));
  ChestAt c(a, Vec3(0.0f));
  a.world.engine().Step(2);
  ASSERT_TRUE(c.chest->opening);
  ASSERT_TRUE(c.chest->rewardCanvas->ActiveSelf());
  // Stay until one more frame would fill the ring, then step out.
  while (c.chest->loadingTimeCounter + 0.02f <= c.chest->loadingTime) a.world.engine().Step();
  EXPECT_GT(c.Ring(), 0.95f);
  a.hero->transform().SetPosition(Vec3(8.0f, 0.0f, 0.0f));
  // One frame is enough for the leaving contact to arrive and clear the counter, ring and canvas,
  // because each frame holds one physics step.
  a.world.engine().Step();
  EXPECT_FALSE(c.chest->opened);
  EXPECT_FALSE(c.chest->opening);
  EXPECT_FLOAT_EQ(c.chest->loadingTimeCounter, 0.0f);
  EXPECT_FLOAT_EQ(c.Ring(), 0.0f);
  EXPECT_FALSE(c.chest->rewardCanvas->ActiveSelf());
  // The next visit starts from 0 and, staying, opens the chest (no skill controller here).
  a.hero->transform().SetPosition(Vec3(0.0f));
  a.world.engine().Step();
  EXPECT_TRUE(c.chest->opening);
  // Exactly one frame's time: entering and the first count fall in the same frame, and nothing is
  // left over from the earlier visit.
  EXPECT_NEAR(c.chest->loadingTimeCounter, 0.02f, 1e-5f);
  a.Run(2.0f);
  a.world.logs().Expect("RewardChest: no SkillController in the scene; the chest offers nothing");
  EXPECT_TRUE(c.chest->opened);
  EXPECT_FALSE(c.chest->rewardCanvas->ActiveSelf());
  const engine::Quat lid = c.chest->chestCover->transform().LocalRotation();
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(lid, engine::Euler(-100.0f, 0.0f, 0.0f))), 1.0f, 1e-4f);
}

TEST(RewardChestTest, AChestEnteredWhileItFallsStartsLoadingBeforeItLands) {
  Arena a;
  a.hero->transform().SetPosition(Vec3(0.0f));
  ChestAt c(a, Vec3(0.0f, game::CollectableController::kProbeHeight, 0.0f));
  bool sawLoadingInTheAir = false;
  // Ends in the frame in which the landing effect comes on, or after 40 frames, 0.8 s. The height
  // test inside leaves out the landing frame itself, where y is already 0.
  for (int i = 0; i < 40 && !c.chest->groundedVFX->ActiveSelf(); ++i) {
    a.world.engine().Step();
    if (c.chest->loading && c.chest->transform().Position().y > 0.0f) sawLoadingInTheAir = true;
  }
  EXPECT_TRUE(sawLoadingInTheAir);
  EXPECT_TRUE(c.chest->groundedVFX->ActiveSelf());
  EXPECT_FLOAT_EQ(c.chest->transform().Position().y, 0.0f);
  // Landing must not interrupt the loading that began in the air.
  EXPECT_TRUE(c.chest->loading);
}

}  // namespace
}  // namespace collectable_spawning_test
