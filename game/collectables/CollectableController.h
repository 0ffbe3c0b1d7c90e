#pragma once
// The level's chests and magnet. On a timer it may drop a reward chest at a random spot of the
// ground still inside the fog (a probe from height 20 straight down must meet ground tagged
// "Ground" within 50 units, so no chest lands on a rock); the chest count stops the timer while
// the level holds its maximum, and a chest whose reward is taken lowers it again. A magnet pulls
// every loose item inside this object (the character's collector puts them there) straight into
// the character, except those marked canNotCollectWithMagnet.
//
// Developer key O drops a chest at once, without counting it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class CollectableController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<CollectableController>& r);

  CollectableController() = default;
  // Designer fields only: a copy starts with no chests and its timer at 0.
  CollectableController(const CollectableController& other);

  // The current controller; a newer one replaces it.
  static inline engine::Ref<CollectableController> Instance;

  static constexpr float kProbeHeight = 20.0f;
  static constexpr float kProbeLength = 50.0f;
  static constexpr int kPlacementAttempts = 10;

  const engine::Template* rewardChestPrefab = nullptr;
  engine::Ref<engine::GameObject> leftSideFog;
  engine::Ref<engine::GameObject> rightSidefog;
  engine::Ref<engine::GameObject> upperSideFog;
  engine::Ref<engine::GameObject> lowerSideFog;
  // (left x, right x) and (lower z, upper z) of the fog, read at each placement.
  engine::Vec2 minMaxXAxis{0.0f};
  engine::Vec2 minMaxZAxis{0.0f};
  // Layers the ground probe can hit: an obstacle on them stops it short of the ground.
  uint32_t layerMask = 0;
  int maxRewardedChestAtTime = 1;
  // Chance, 0 to 1, that a check drops a chest.
  float chestRewardRatio = 0.5f;
  // Seconds between chest checks.
  float timeStepRewardChestSpawn = 40.0f;
  float timerToSpawnChest = 0.0f;
  // Chests present (counted by the checks); a chest lowers it when its reward is taken.
  int currentChestCount = 0;

  void OnCreate() override;
  void OnUpdate() override;

  void OnMagnetCollected();
  // Drops one chest at a free spot of the ground; false when 10 probes found none (logged).
  bool PickAPointOnAvailableArea();
  void RewardedChestSpawnCheck();
  // A chest of this controller was emptied: the count goes down.
  void ChestRewardTaken();

  // Chests whose reward was taken, and magnets collected, in this level.
  int ChestsOpened() const { return chestsOpened_; }
  int MagnetsCollected() const { return magnetsCollected_; }

 private:
  void PullIn(engine::Transform& node);
  int chestsOpened_ = 0;
  int magnetsCollected_ = 0;
};

}  // namespace game
