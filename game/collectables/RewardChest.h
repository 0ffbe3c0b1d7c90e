#pragma once
// A reward chest dropped by the CollectableController: it falls from where it was made to the
// ground in 0.5 s, and opens when the character stands in its volume until the ring above it
// fills (loadingTime); leaving the volume loses the progress. Open, the lid swings up and the
// chest's skill window pauses the game; once the reward is taken (either button) the chest frees
// its place in its controller's count and is removed.
//
// Only the character's body counts as the character being in the volume: its collector's wider
// trigger sphere, also tagged "Player", would make it enter and leave twice.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/skills/RewardChestSkillWindowController.h"

namespace engine {
class Collider;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace game {

class RewardChest : public engine::Component, public IRewardChest {
 public:
  static void DescribeFields(engine::TypeBuilder<RewardChest>& r);

  RewardChest() = default;
  // Designer fields only: a copy is a closed chest.
  RewardChest(const RewardChest& other);

  static constexpr float kFallSeconds = 0.5f;
  static constexpr float kLidSeconds = 0.2f;
  static constexpr float kLidAngle = -100.0f;

  engine::Ref<engine::GameObject> groundedVFX;
  engine::Ref<engine::GameObject> chestCover;
  bool opened = false;
  bool opening = false;
  float loadingTime = 1.5f;
  float loadingTimeCounter = 0.0f;
  bool loading = false;
  engine::Ref<engine::GameObject> rewardCanvas;
  engine::Ref<engine::Image> loadingImage;

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OnReachGround();
  void Loading();
  void ShowReward();
  void OnSelectSkills() override;

 private:
  static bool IsCharacter(const engine::Collider& other);
  void SetRing(float fill);
  bool rewardTaken_ = false;
};

}  // namespace game
