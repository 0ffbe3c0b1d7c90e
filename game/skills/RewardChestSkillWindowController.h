#pragma once
// The reward chest's window: up to three offers, the first a new skill and the rest bonus offers
// (stamped), taken together. "TAKE 1" grants the first offer that is no bonus; "GET ALL" costs
// getAllPrice coins of the level's purse and grants every offer (two offers of one skill upgrade
// it twice). Either closes the window, lets the game run again and tells the chest.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class PlayerSkillController;
class SkillButton;
class SkillController;

// What the window tells the chest being opened once its reward is taken; the chest implements it.
class IRewardChest {
 public:
  virtual ~IRewardChest() = default;
  virtual void OnSelectSkills() = 0;
};

class RewardChestSkillWindowController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<RewardChestSkillWindowController>& r);

  RewardChestSkillWindowController() = default;
  RewardChestSkillWindowController(const RewardChestSkillWindowController& other);

  engine::Ref<engine::Button> getAllButton;
  engine::Ref<engine::Button> getOneButton;
  engine::Ref<engine::Text> getAllButtonText;
  std::vector<engine::Ref<SkillButton>> skillButtons;
  // The chest being opened (a component implementing IRewardChest).
  engine::Ref<engine::Component> currentChest;
  engine::Ref<SkillController> skillController;
  engine::Ref<PlayerSkillController> playerSkillController;

  int GetAllPrice() const { return getAllPrice; }

  void OnCreate() override;
  void OnEnable() override;

  void OnClickGetOneReward();
  void OnClickGetAllReward();
  // What the last opening offered.
  int OfferCount() const { return offerCount_; }
  // Closes the window, lets the game run again and tells the chest its reward was taken.
  void Finish();

 private:
  // Coins of the level's purse that "GET ALL" costs.
  int getAllPrice = 50;
  int offerCount_ = 0;

  void Grant(const SkillButton& button);
};

}  // namespace game
