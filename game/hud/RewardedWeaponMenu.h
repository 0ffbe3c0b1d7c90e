#pragma once
// The rewarded-weapon menu, opened by a weapon stand: "GET" and the price in level coins (clickable
// only with enough coins) or skip. While it is shown the game stands still; hiding it, by either
// button or otherwise, lets the game run again.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class WeaponCollectableController;

class RewardedWeaponMenu : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<RewardedWeaponMenu>& r);

  RewardedWeaponMenu() = default;
  // Designer fields only: a copy has sold nothing.
  RewardedWeaponMenu(const RewardedWeaponMenu& other);

  engine::Ref<engine::Button> getButton;
  engine::Ref<engine::Text> getButtonText;
  engine::Ref<engine::Button> skipButton;
  int priceOfWeapon = 0;
  engine::Ref<WeaponCollectableController> weaponCollectableStand;

  void OnCreate() override;
  void OnDisable() override;

  void SetRewardedWeaponMenu(WeaponCollectableController* stand);
  void InitGetButtonAfterLoad();
  // Pays and takes the stand's weapon; without the coins (a call from elsewhere) it does nothing.
  void OnClickGetButton();
  void OnClickSkipButton();

  // Weapons bought through this menu in its scene.
  int WeaponsBought() const { return weaponsBought_; }

 private:
  int weaponsBought_ = 0;
};

}  // namespace game
