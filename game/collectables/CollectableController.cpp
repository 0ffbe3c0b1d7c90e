/*
 * Runs a timer that may drop a reward chest, and sends collected magnets' pull to the items below
 * this object. Each frame OnUpdate advances the timer; a check that wins its random draw calls
 * PickAPointOnAvailableArea, which probes random points between the fog walls. currentChestCount
 * links the two ends of a chest's life: a successful draw raises it, ChestRewardTaken lowers it,
 * and the timer runs only while it is below the maximum. A magnet starts a recursive walk that
 * only marks items for collection; they fly in during their own updates.
 */
#include "game/collectables/CollectableController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/collectables/CollectableItem.h"

namespace game {

DS_FIELDS(CollectableController) {
  r.Doc("Drops reward chests on free ground inside the fog on a timer, and carries out the magnet's pull.");
  r.Field("rewardChestPrefab", &CollectableController::rewardChestPrefab).Doc("the reward chest's template");
  r.Field("leftSideFog", &CollectableController::leftSideFog).Doc("the left fog wall (its x bounds the chests)");
  r.Field("rightSidefog", &CollectableController::rightSidefog).Doc("the right fog wall");
  r.Field("upperSideFog", &CollectableController::upperSideFog).Doc("the far fog wall (its z bounds the chests)");
  r.Field("lowerSideFog", &CollectableController::lowerSideFog).Doc("the near fog wall");
  r.Field("layerMask", &CollectableController::layerMask).LayerMask().Doc("layers the ground probe can hit");
  r.Field("maxRewardedChestAtTime", &CollectableController::maxRewardedChestAtTime)
      .Min(0)
      .Doc("most chests in the level at one time (0: none ever)");
  r.Field("chestRewardRatio", &CollectableController::chestRewardRatio)
      .Range(0.0, 1.0)
      .Doc("chance that a check drops a chest");
  r.Field("timeStepRewardChestSpawn", &CollectableController::timeStepRewardChestSpawn)
      .Min(0.0)
      .Doc("seconds between chest checks");
  r.Check([](const CollectableController& c, engine::CheckContext& ctx) {
    // A level without chests (the maximum 0) needs no chest template.
    if (c.maxRewardedChestAtTime > 0 && !c.rewardChestPrefab)
      ctx.Error("/rewardChestPrefab", "a chest template is needed when chests may drop (maxRewardedChestAtTime " +
                                          std::to_string(c.maxRewardedChestAtTime) + ")");
  });
}

// The list is written out by hand, so a new designer field must be added here too, or copies
// silently keep its default. The timer, the counts and the axis ranges are left out on purpose and
// start from their initialisers.
CollectableController::CollectableController(const CollectableController& other)
    : Component(other),
      rewardChestPrefab(other.rewardChestPrefab),
      leftSideFog(other.leftSideFog),
      rightSidefog(other.rightSidefog),
      upperSideFog(other.upperSideFog),
      lowerSideFog(other.lowerSideFog),
      layerMask(other.layerMask),
      maxRewardedChestAtTime(other.maxRewardedChestAtTime),
      chestRewardRatio(other.chestRewardRatio),
      timeStepRewardChestSpawn(other.timeStepRewardChestSpawn) {}

void CollectableController::OnCreate() { Instance = this; }

void CollectableController::OnUpdate() {
  RewardedChestSpawnCheck();
  if (engine().input().GetKeyDown(engine::Key::O)) PickAPointOnAvailableArea();
}

void CollectableController::RewardedChestSpawnCheck() {
  // At the maximum the timer stands, and goes on from there once a chest is emptied.
  if (currentChestCount >= maxRewardedChestAtTime) return;
  timerToSpawnChest += engine().time().DeltaTime();
  // The timer must pass the interval, and restarts from 0 whether or not the draw succeeds. With
  // the defaults, 40 seconds and a ratio of 0.5, a chest is due after about 80 seconds on average
  // while there is room for one.
  if (timerToSpawnChest <= timeStepRewardChestSpawn) return;
  timerToSpawnChest = 0.0f;
  // A draw in [0, 1): a ratio of 1 drops a chest at every check.
  const float u = static_cast<float>(engine().random().NextU32() >> 8) * (1.0f / 16777216.0f);
  // The shift leaves 24 random bits, so u is at most 16777215/16777216. The strict comparison
  // therefore makes a ratio of 0 drop nothing, while 1 always passes.
  if (chestRewardRatio > u) {
    PickAPointOnAvailableArea();
    // Counted also when no spot was found, so a level without free ground does not probe every check.
    ++currentChestCount;
  }
}

bool CollectableController::PickAPointOnAvailableArea() {
  // A wall that is not set, or is gone, counts as 0. With the left wall at -30 and no right wall,
  // chests are drawn between x -30 and 0.
  auto x = [](const engine::Ref<engine::GameObject>& o) { return o ? o->transform().Position().x : 0.0f; };
  auto z = [](const engine::Ref<engine::GameObject>& o) { return o ? o->transform().Position().z : 0.0f; };
  minMaxXAxis = engine::Vec2(x(leftSideFog), x(rightSidefog));
  minMaxZAxis = engine::Vec2(z(lowerSideFog), z(upperSideFog));
  engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>();
  engine::Random& random = engine().random();
  // Without a physics world the loop is skipped and the call ends in the same warning as ten
  // failed probes.
  for (int attempt = 0; physics && attempt < kPlacementAttempts; ++attempt) {
    const float px = random.Range(minMaxXAxis.x, minMaxXAxis.y);
    const float pz = random.Range(minMaxZAxis.x, minMaxZAxis.y);
    const engine::Vec3 top(px, kProbeHeight, pz);
    engine::RaycastHit hit;
    // The ray starts at height 20 and reaches down to -30. A miss, or a first hit on something not
    // tagged "Ground", uses up one attempt and a new point is drawn.
    if (!physics->Raycast(top, engine::Vec3(0.0f, -1.0f, 0.0f), kProbeLength, layerMask, hit)) continue;
    if (hit.tag() != "Ground") continue;
    if (!rewardChestPrefab) {
      log().Warning("CollectableController: no reward chest template; no chest is dropped");
      return false;
    }
    // The chest is created at the top of the probe, at height 20, not at the point that was hit.
    // It becomes a child of this object, turned 180 degrees about the vertical axis.
    rewardChestPrefab->Instantiate(scene(), top, engine::Euler(0.0f, 180.0f, 0.0f), &transform());
    return true;
  }
  log().Warning("Failed to find a suitable point after " + std::to_string(kPlacementAttempts) + " attempts.");
  return false;
}

void CollectableController::ChestRewardTaken() {
  // A chest dropped by the developer key was never counted: the count stays at 0 or above.
  if (currentChestCount > 0) --currentChestCount;
  ++chestsOpened_;
}

void CollectableController::OnMagnetCollected() {
  ++magnetsCollected_;
  PullIn(transform());
}

// Visits the node itself and then its children, depth first. An inactive object ends the walk for
// its whole branch, so items switched off there are not pulled.
void CollectableController::PullIn(engine::Transform& node) {
  engine::GameObject& object = node.gameObject();
  if (!object.ActiveSelf()) return;
  if (CollectableItem* item = object.GetComponent<CollectableItem>()) {
    // The base DirectCollect only switches off the collider and sets flags. An override that
    // removed or re-parented the item here would change the child list while the caller's loop is
    // walking it.
    if (item->Enabled() && !item->canNotCollectWithMagnet) item->DirectCollect();
  }
  for (int i = 0; i < node.ChildCount(); ++i) PullIn(*node.GetChild(i));
}

}  // namespace game
