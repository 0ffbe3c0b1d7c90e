/*
 * Offers a weapon stand's weapon for level coins while game time stands at scale 0.
 * SetRewardedWeaponMenu takes the stand and its price, then InitGetButtonAfterLoad fills the
 * button and stops time. Both click handlers end by asking UIManager to hide the menu, and it is
 * OnDisable that sets the scale back to 1, so play resumes whichever way the menu is hidden.
 */
#include "game/hud/RewardedWeaponMenu.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Text.h"
#include "game/collectables/CoinManager.h"
#include "game/collectables/WeaponCollectableController.h"
#include "game/hud/UIManager.h"

namespace game {

DS_FIELDS(RewardedWeaponMenu) {
  r.Doc("The weapon stand's offer: the stronger weapon for level coins, or skip; the game stands still meanwhile.");
  r.Field("getButton", &RewardedWeaponMenu::getButton).Required().Doc("pays and takes the weapon");
  r.Field("getButtonText", &RewardedWeaponMenu::getButtonText).Doc("\"GET\\n\" and the price");
  r.Field("skipButton", &RewardedWeaponMenu::skipButton).Doc("closes the menu without buying");
}

RewardedWeaponMenu::RewardedWeaponMenu(const RewardedWeaponMenu& other)
    : Component(other), getButton(other.getButton), getButtonText(other.getButtonText), skipButton(other.skipButton) {}

void RewardedWeaponMenu::OnCreate() {
  engine::Ref<RewardedWeaponMenu> self(this);
  if (engine::Button* get = getButton.Get()) {
    // The listener captures a Ref and looks the menu up at each click, so it does not depend on a
    // raw pointer to this.
    get->onClick.AddListener([self] {
      if (RewardedWeaponMenu* menu = self.Get()) menu->OnClickGetButton();
    });
  }
  if (engine::Button* skip = skipButton.Get()) {
    skip->onClick.AddListener([self] {
      if (RewardedWeaponMenu* menu = self.Get()) menu->OnClickSkipButton();
    });
  }
}

void RewardedWeaponMenu::SetRewardedWeaponMenu(WeaponCollectableController* stand) {
  weaponCollectableStand = stand;
  priceOfWeapon = stand ? stand->weaponPrice : 0;
  InitGetButtonAfterLoad();
}

void RewardedWeaponMenu::InitGetButtonAfterLoad() {
  if (engine::Text* label = getButtonText.Get()) label->SetText("GET\n" + std::to_string(priceOfWeapon));
  const CoinManager* coins = CoinManager::Instance.Get();
  // The stand is checked as well as the coins: without a stand the price is 0, which the coin
  // check alone could let through.
  const bool affordable = coins && coins->CheckIfCoinEnoughLevel(priceOfWeapon) && weaponCollectableStand.Get();
  if (engine::Button* get = getButton.Get()) get->SetInteractable(affordable);
  engine().time().SetTimeScale(0.0f);
}

void RewardedWeaponMenu::OnClickGetButton() {
  CoinManager* coins = CoinManager::Instance.Get();
  WeaponCollectableController* stand = weaponCollectableStand.Get();
  // The coins are checked again because the button's state was worked out when the menu was
  // filled, not at the click.
  if (!coins || !stand || !coins->CheckIfCoinEnoughLevel(priceOfWeapon)) return;
  coins->DecreaseCoin(priceOfWeapon);
  // The reference is cleared before the stand is told, so a second click or a nested call stops at
  // the check above and cannot pay twice. The local pointer still serves this one call.
  weaponCollectableStand = engine::Ref<WeaponCollectableController>();
  stand->WeaponCollected();
  ++weaponsBought_;
  if (UIManager* hud = UIManager::instance.Get()) hud->DisableRewardedWeaponMenu();
}

void RewardedWeaponMenu::OnClickSkipButton() {
  if (UIManager* hud = UIManager::instance.Get()) hud->DisableRewardedWeaponMenu();
}

void RewardedWeaponMenu::OnDisable() { engine().time().SetTimeScale(1.0f); }

}  // namespace game
