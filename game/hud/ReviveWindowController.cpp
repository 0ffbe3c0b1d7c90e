/*
 * Runs the paid revive: the window opens with a priced button while a countdown runs, and payment,
 * refusal or timeout settles it. The timer, countDown and revived fields are not reset on
 * enabling, so they carry over from one opening to the next. Refusal, timeout and an opening after
 * a revive all end in OnClickFinishButton, which asks the HUD for the end panel.
 */
#include "game/hud/ReviveWindowController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/collectables/CoinManager.h"
#include "game/flow/EventManager.h"
#include "game/hud/UIManager.h"

namespace game {

DS_FIELDS(ReviveWindowController) {
  r.Doc("The revive window: one revive per level for the level's coins, on a countdown.");
  r.Field("finishButton", &ReviveWindowController::finishButton).Doc("declines the revive");
  r.Field("reviveButton", &ReviveWindowController::reviveButton).Doc("pays and revives");
  r.Field("reviveButtonText", &ReviveWindowController::reviveButtonText).Doc("\"REVIVE\\n\" and the price");
  r.Field("fillImage", &ReviveWindowController::fillImage).Doc("the countdown ring, 1 = full time left");
  r.Field("reviveCost", &ReviveWindowController::reviveCost).Min(0).Doc("price of a revive in level coins");
  r.Field("waitTimeToDecide", &ReviveWindowController::waitTimeToDecide).Min(0.0).Doc("seconds the offer stands");
}

void ReviveWindowController::OnStart() { BindButtons(); }

void ReviveWindowController::BindButtons() {
  // Reached from both OnStart and OnEnable. The flag stops a second pass from adding the listeners
  // again, which would make one click run its handler twice.
  if (bound_) return;
  bound_ = true;
  if (engine::Button* revive = reviveButton.Get()) {
    revive->onClick.AddListener([this] { OnClickReviveButton(); });
  }
  if (engine::Button* finish = finishButton.Get()) {
    finish->onClick.AddListener([this] { OnClickFinishButton(); });
  }
}

void ReviveWindowController::OnEnable() {
  BindButtons();
  if (revived) {
    // A second death in the same level offers no revive.
    OnClickFinishButton();
    return;
  }
  const CoinManager* coins = CoinManager::Instance.Get();
  // Checked once per opening. Without a coin manager the offer counts as unaffordable and the
  // button is disabled.
  const bool affordable = coins && coins->CheckIfCoinEnoughLevel(reviveCost);
  if (engine::Button* revive = reviveButton.Get()) revive->SetInteractable(affordable);
  if (engine::Text* label = reviveButtonText.Get()) label->SetText("REVIVE\n" + std::to_string(reviveCost));
}

void ReviveWindowController::OnUpdate() {
  if (!countDown) return;
  timer += engine().time().DeltaTime();
  if (engine::Image* ring = fillImage.Get()) {
    // With 5 s to decide and 2 s gone, the ring stands at 1 - 2 / 5 = 0.6. A wait of 0 would
    // divide by zero, so the ring is shown empty instead.
    ring->SetFillAmount(waitTimeToDecide > 0.0f ? 1.0f - timer / waitTimeToDecide : 0.0f);
  }
  if (timer > waitTimeToDecide) {
    timer = 0.0f;
    // Makes the timeout fire only once: later updates return at the top, and OnEnable does not set
    // the flag again.
    countDown = false;
    OnClickFinishButton();
  }
}

void ReviveWindowController::OnClickReviveButton() {
  CoinManager* coins = CoinManager::Instance.Get();
  // The button is not clickable without the coins; a call from elsewhere must not revive for free.
  if (revived || !coins || !coins->CheckIfCoinEnoughLevel(reviveCost)) return;
  // The price is taken before the event is raised, so its listeners run with the payment already
  // made.
  coins->DecreaseCoin(reviveCost);
  EventManager::ReviveEvent();
  if (UIManager* hud = UIManager::instance.Get()) hud->DisableReviveWindow();
  revived = true;
}

void ReviveWindowController::OnClickFinishButton() {
  if (UIManager* hud = UIManager::instance.Get()) hud->EnableEndGamePanel();
}

}  // namespace game
