/*
 * Switches the hub's panels and takes the player from the versus banner into the level.
 * EnableBattleVSPanel starts the banner, which calls LoadPlanetScene when its pieces have settled;
 * that waits and then runs LoadSelectedScene. The upgrade panel is a separate path, in which
 * opening and closing are mirror images: the coin total and the panel appear while the joystick
 * goes away, and the reverse.
 */
#include "game/menu/MainMenuManager.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ui/Text.h"
#include "game/collectables/CoinManager.h"
#include "game/flow/LevelDataKeeper.h"
#include "game/menu/BattleVSController.h"
#include "game/menu/ChapterSync.h"

namespace game {

namespace {
// An unset or vanished object is skipped, so the callers can switch a whole group without checking
// each part.
void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

DS_FIELDS(MainMenuManager) {
  r.Doc("The hub's manager: the upgrade panel, the versus banner and the level load.");
  r.Field("droneCamera", &MainMenuManager::droneCamera).Doc("the drone's view (not driven)");
  r.Field("coinStatusObject", &MainMenuManager::coinStatusObject).Required().Doc("the coin total's group");
  r.Field("coinText", &MainMenuManager::coinText).Required().Doc("the coin total's label");
  r.Field("joystickCanvas", &MainMenuManager::joystickCanvas).Required().Doc("the joystick layer");
  r.Field("characterUpgradePanel", &MainMenuManager::characterUpgradePanel).Required().Doc("the upgrade panel");
  r.Field("battleVSPanel", &MainMenuManager::battleVSPanel).Required().Doc("the versus banner (BattleVSController)");
}

void MainMenuManager::OnCreate() { Instance = this; }

void MainMenuManager::OpenCharacterUpgradePanel() {
  SetActive(coinStatusObject, true);
  ShowCoinTotal();
  SetActive(characterUpgradePanel, true);
  SetActive(joystickCanvas, false);
}

void MainMenuManager::ShowCoinTotal() {
  if (engine::Text* text = coinText.Get()) {
    const CoinManager* coins = CoinManager::Instance.Get();
    // Without a CoinManager the label reads 0 instead of keeping an old number.
    text->SetText(std::to_string(coins ? coins->TotalCoin() : 0));
  }
}

void MainMenuManager::CloseCharacterUpgradePanel() {
  SetActive(coinStatusObject, false);
  SetActive(characterUpgradePanel, false);
  SetActive(joystickCanvas, true);
}

void MainMenuManager::EnableBattleVSPanel() {
  engine::GameObject* panel = battleVSPanel.Get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* banner = panel->GetComponent<BattleVSController>()) {
    banner->StartUIAnimation();
  } else {
    log().Warning("MainMenuManager: the versus banner has no BattleVSController; the level loads without it");
    // The load normally follows the end of the banner's animation, so without a controller it has
    // to be started here.
    LoadPlanetScene();
  }
}

void MainMenuManager::LoadPlanetScene() {
  // The banner takes about 0.5 s, so with this wait of 2 s the level begins loading roughly 2.5 s
  // after the banner appears.
  Invoke([this] { LoadSelectedScene(); }, kLoadDelaySeconds);
}

void MainMenuManager::LoadSelectedScene() {
  // The keeper is looked up after the delay, so the selection used is the one in force when the
  // load begins.
  LevelDataKeeper* keeper = LevelDataKeeper::Instance.Get();
  if (!keeper) {
    log().Warning("MainMenuManager: no LevelDataKeeper in the scene; no level was started");
    return;
  }
  // The level picks its boss from the record's chapter and its layout from the stored one.
  SyncChapterFromStorage(engine().settings(), keeper->LevelDatas());
  const std::string sceneName = keeper->GetSelectedSceneName();
  // An empty name means there is no scene to go to, and the hub stays open.
  if (!sceneName.empty()) engine().scenes().LoadScene(sceneName);
}

}  // namespace game
