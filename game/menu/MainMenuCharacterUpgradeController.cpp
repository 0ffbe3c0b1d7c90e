/*
 * Runs the hub's upgrade zone from the first step into it to a paid upgrade. The trigger callbacks
 * and OnUpdate share the wait timer and two flags, and a full wait opens the panel through
 * MainMenuManager. The panel's buttons arrive by name in OnUiCall, and each stat's click handler
 * passes its own value, level, limit and step to Buy. Buy takes the coins, changes the
 * player-stats record, stores the levels and redraws the panel. OnStart applies the stored
 * upgrades to the record, so purchases continue from there.
 */
#include "game/menu/MainMenuCharacterUpgradeController.h"

#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"
#include "engine/physics/Collider.h"
#include "game/collectables/CoinManager.h"
#include "game/menu/MainMenuManager.h"
#include "game/records/PlayerStatsScriptable.h"

namespace game {

namespace {
// The maximum goes in before the value, so that the value is set against its own range and not the
// previous one.
void SetBar(const engine::Ref<engine::Slider>& slider, float maximum, float value) {
  if (engine::Slider* s = slider.Get()) {
    s->SetMaxValue(maximum);
    s->SetValue(value);
  }
}
}  // namespace

DS_FIELDS(MainMenuCharacterUpgradeController) {
  using C = MainMenuCharacterUpgradeController;
  r.Doc("The hub's upgrade zone and panel: health, damage, defense and critical damage for saved coins.");
  r.Field("playerStats", &C::playerStats).Required().Doc("the player-stats record being upgraded");
  r.Field("waitTime", &C::waitTime).Min(0).Doc("seconds the character must stand in the zone");
  r.Field("fillImage", &C::fillImage).Required().Doc("the zone's ring");
  r.Field("healthSlider", &C::healthSlider).Required();
  r.Field("damageSlider", &C::damageSlider).Required();
  r.Field("defenseSlider", &C::defenseSlider).Required();
  r.Field("criticalDamageSlider", &C::criticalDamageSlider).Required();
  r.Field("healthUpgradeButton", &C::healthUpgradeButton).Required().Doc("background, then the coin icon inside");
  r.Field("damageUpgradeButton", &C::damageUpgradeButton).Required();
  r.Field("defenseUpgradeButton", &C::defenseUpgradeButton).Required();
  r.Field("criticalDamageUpgradeButton", &C::criticalDamageUpgradeButton).Required();
  r.Field("healthUpgradeButtonText", &C::healthUpgradeButtonText).Required();
  r.Field("damageUpgradeButtonText", &C::damageUpgradeButtonText).Required();
  r.Field("defenseUpgradeButtonText", &C::defenseUpgradeButtonText).Required();
  r.Field("criticalDamageUpgradeButtonText", &C::criticalDamageUpgradeButtonText).Required();
}

void MainMenuCharacterUpgradeController::SetFill(float amount) {
  if (engine::Image* image = fillImage.Get()) image->SetFillAmount(amount);
}

void MainMenuCharacterUpgradeController::OnTriggerEnter(engine::Collider& other) {
  // Other colliders must not start or reset the wait.
  if (!other.CompareTag("Player")) return;
  characterIsIn = true;
  waitTimer = 0.0f;
  SetFill(0.0f);
}

void MainMenuCharacterUpgradeController::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  characterIsIn = false;
  // Leaving the zone is what allows the panel to open again. Closing the panel leaves the flag
  // set, so it does not reopen while the character still stands there.
  characterInMenu = false;
  waitTimer = 0.0f;
  SetFill(0.0f);
}

void MainMenuCharacterUpgradeController::OnStart() {
  if (playerStats) ApplyStoredUpgrades(*playerStats, engine().settings());
}

void MainMenuCharacterUpgradeController::OnUpdate() {
  // Once the panel has opened, the timer rests until the character leaves and comes back.
  if (!characterIsIn || characterInMenu) return;
  waitTimer += engine().time().DeltaTime();
  // The check avoids a division by zero. With a waitTime of 2, a timer at 0.5 fills a quarter of
  // the ring; with 0 the ring is full at once.
  SetFill(waitTime > 0.0f ? waitTimer / waitTime : 1.0f);
  if (waitTimer > waitTime) {
    waitTimer = 0.0f;
    SetFill(0.0f);
    OpencharacterUpgradePanel();
  }
}

void MainMenuCharacterUpgradeController::OpencharacterUpgradePanel() {
  // The bars and prices are filled 0.1 s later, after the code below has switched the panel on.
  Invoke([this] { InitSliderValues(); }, kRefreshDelay);
  characterInMenu = true;
  if (CoinManager* coins = CoinManager::Instance.Get()) {
    // Adding zero leaves the total as it is; the call is made for the refresh that comes with it.
    coins->AddCoin(0);
  } else {
    log().Warning("MainMenuCharacterUpgradeController: no CoinManager in the scene; the coin total is not refreshed");
  }
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) menu->OpenCharacterUpgradePanel();
  log().Info("Character upgrade menu has been opened.");
}

void MainMenuCharacterUpgradeController::CloseCharacterUpgradeMenu() {
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) menu->CloseCharacterUpgradePanel();
  log().Info("Character upgrade menu has been closed.");
}

// Shows what the next upgrade of one stat costs, using the stat's level as the index into the
// shared price table. With costs of 100 and 200, level 0 shows 100, level 1 shows 200, and level 2
// is past the end and shows MAX. Without a record or a button nothing changes.
void MainMenuCharacterUpgradeController::PriceButton(int level, const engine::Ref<engine::Button>& button,
                                                     const engine::Ref<engine::Text>& label) {
  engine::Button* b = button.Get();
  if (!b || !playerStats) return;
  const std::vector<int>& costs = playerStats->upgradeCosts;
  if (level >= 0 && level < static_cast<int>(costs.size())) {
    const int price = costs[static_cast<size_t>(level)];
    if (engine::Text* text = label.Get()) text->SetText("UPGRADE\n" + std::to_string(price));
    const CoinManager* coins = CoinManager::Instance.Get();
    // Without a CoinManager the price is still shown but cannot be paid, so the button is
    // disabled.
    b->SetInteractable(coins && coins->TotalCoin() >= price);
  } else if (b->IsInteractable()) {
    if (engine::Text* text = label.Get()) text->SetText("MAX");
    std::vector<engine::Image*> images;
    b->gameObject().GetComponentsInChildren<engine::Image>(images, true);
    // Images are picked by position, so the coin icon must stay the second one found; the size
    // check covers a button without an icon.
    if (images.size() > 1) images[1]->gameObject().SetActive(false);
    b->SetInteractable(false);
  }
}

// Redraws all four stats from the record. It runs after opening and after each purchase, because
// paying for one stat can put another one's price out of reach.
void MainMenuCharacterUpgradeController::InitSliderValues() {
  PlayerStatsScriptable* s = playerStats;
  if (!s) return;
  SetBar(healthSlider, s->maxHealth, s->health);
  PriceButton(s->healthLevel, healthUpgradeButton, healthUpgradeButtonText);
  // The damage bar starts at 0.75 instead of zero. With a maximum of 1.75, a multiplier of 1.0
  // fills a quarter of it.
  if (engine::Slider* bar = damageSlider.Get()) bar->SetMinValue(kDamageBarMinimum);
  SetBar(damageSlider, s->maxDamage, s->damageMultiplier);
  PriceButton(s->damageLevel, damageUpgradeButton, damageUpgradeButtonText);
  SetBar(defenseSlider, s->maxDefense, s->defense);
  PriceButton(s->defenseLevel, defenseUpgradeButton, defenseUpgradeButtonText);
  SetBar(criticalDamageSlider, s->maxCriticDamage, s->criticalDamage);
  PriceButton(s->criticLevel, criticalDamageUpgradeButton, criticalDamageUpgradeButtonText);
}

// The value and level are references into the player-stats record, so one routine serves the four
// stats and its changes land in the record directly. Every early return comes before the payment,
// so a refused purchase changes nothing.
void MainMenuCharacterUpgradeController::Buy(float& value, int& level, int maxLevel, float step,
                                             const engine::Ref<engine::Slider>& slider) {
  if (level == maxLevel || !playerStats) return;
  const std::vector<int>& costs = playerStats->upgradeCosts;
  // The button is disabled at the table's end and below the price; a call that comes anyway
  // (a designer wiring, a second click in one frame) must not read past the table or go into debt.
  if (level < 0 || level >= static_cast<int>(costs.size())) return;
  // The price belongs to the level held before the purchase, so it must be read before the level
  // goes up.
  const int price = costs[static_cast<size_t>(level)];
  CoinManager* coins = CoinManager::Instance.Get();
  if (!coins || !coins->CheckIfTheCoinEnough(price)) return;
  coins->PurchaseOnMainMenu(price);
  // The hub has no heads-up coin counter: the panel's own total follows the purchase.
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) menu->ShowCoinTotal();
  value += step;
  if (engine::Slider* bar = slider.Get()) bar->SetValue(value);
  ++level;
  // Storing comes after the value and level have changed, since it works from the record; done
  // earlier, it would save the old level.
  StoreUpgradeLevels(*playerStats, engine().settings());
  InitSliderValues();
}

void MainMenuCharacterUpgradeController::OnClickHealthUpgradeButton() {
  // This check cannot be left to Buy, because the arguments below already reach into the record.
  if (!playerStats) return;
  Buy(playerStats->health, playerStats->healthLevel, playerStats->maxHealthLevel, kHealthStep, healthSlider);
}

void MainMenuCharacterUpgradeController::OnClickDamageUpgradeButton() {
  if (!playerStats) return;
  Buy(playerStats->damageMultiplier, playerStats->damageLevel, playerStats->maxDamageLevel, kDamageStep, damageSlider);
}

void MainMenuCharacterUpgradeController::OnClickDefenseUpgradeButton() {
  if (!playerStats) return;
  Buy(playerStats->defense, playerStats->defenseLevel, playerStats->maxDefenseLevel, kDefenseStep, defenseSlider);
}

void MainMenuCharacterUpgradeController::OnClickCriticDamageUpgradeButton() {
  if (!playerStats) return;
  Buy(playerStats->criticalDamage, playerStats->criticLevel, playerStats->maxCriticLevel, kCriticalDamageStep,
      criticalDamageSlider);
}

bool MainMenuCharacterUpgradeController::OnUiCall(std::string_view operation, std::string_view argument) {
  using C = MainMenuCharacterUpgradeController;
  // The names are matched as text against what the UI sends, so a renamed method needs its entry
  // here and the scene's wiring kept in step.
  return engine::CallUiOperation(this, operation, argument,
                                 {{"OnClickHealthUpgradeButton", &C::OnClickHealthUpgradeButton},
                                  {"OnClickDamageUpgradeButton", &C::OnClickDamageUpgradeButton},
                                  {"OnClickDefenseUpgradeButton", &C::OnClickDefenseUpgradeButton},
                                  {"OnClickCriticDamageUpgradeButton", &C::OnClickCriticDamageUpgradeButton},
                                  {"CloseCharacterUpgradeMenu", &C::CloseCharacterUpgradeMenu}});
}

}  // namespace game
