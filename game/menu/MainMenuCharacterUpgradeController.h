#pragma once
// The hub's upgrade zone and its panel: standing in the zone until its ring fills opens the panel,
// which sells health, damage, defense and critical damage for the saved coin total. The four stats
// share one price table indexed by each stat's own level; the bought values and levels live in the
// player-stats record, which every level copies when its character starts.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ui/UiCall.h"
#include "game/records/StoredUpgrades.h"

namespace engine {
class Button;
class Collider;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

struct PlayerStatsScriptable;

class MainMenuCharacterUpgradeController : public engine::Component, public engine::UiCallReceiver {
 public:
  static void DescribeFields(engine::TypeBuilder<MainMenuCharacterUpgradeController>& r);

  PlayerStatsScriptable* playerStats = nullptr;
  // Seconds the character must stand in the zone.
  float waitTime = 0.0f;
  float waitTimer = 0.0f;
  bool characterIsIn = false;
  // The panel has been opened during this visit of the zone.
  bool characterInMenu = false;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Slider> healthSlider;
  engine::Ref<engine::Slider> damageSlider;
  engine::Ref<engine::Slider> defenseSlider;
  engine::Ref<engine::Slider> criticalDamageSlider;
  // Each has its background and, as the second image inside it, the coin icon.
  engine::Ref<engine::Button> healthUpgradeButton;
  engine::Ref<engine::Button> damageUpgradeButton;
  engine::Ref<engine::Button> defenseUpgradeButton;
  engine::Ref<engine::Button> criticalDamageUpgradeButton;
  engine::Ref<engine::Text> healthUpgradeButtonText;
  engine::Ref<engine::Text> damageUpgradeButtonText;
  engine::Ref<engine::Text> defenseUpgradeButtonText;
  engine::Ref<engine::Text> criticalDamageUpgradeButtonText;

  static constexpr float kHealthStep = kHealthUpgradeStep;
  static constexpr float kDamageStep = kDamageUpgradeStep;
  static constexpr float kDefenseStep = kDefenseUpgradeStep;
  static constexpr float kCriticalDamageStep = kCriticalDamageUpgradeStep;
  static constexpr float kDamageBarMinimum = 0.75f;
  static constexpr float kRefreshDelay = 0.1f;

  // Raises the record to the upgrades stored by earlier runs.
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OpencharacterUpgradePanel();
  void InitSliderValues();
  void OnClickHealthUpgradeButton();
  void OnClickDamageUpgradeButton();
  void OnClickDefenseUpgradeButton();
  void OnClickCriticDamageUpgradeButton();
  void CloseCharacterUpgradeMenu();

  bool OnUiCall(std::string_view operation, std::string_view argument) override;

 private:
  void SetFill(float amount);
  // One stat's purchase: pays the price at `level`, adds `step` to `value` and shows it on `slider`.
  void Buy(float& value, int& level, int maxLevel, float step, const engine::Ref<engine::Slider>& slider);
  void PriceButton(int level, const engine::Ref<engine::Button>& button, const engine::Ref<engine::Text>& label);
};

}  // namespace game
