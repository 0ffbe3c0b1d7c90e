/*
 * Runs a level on two timers driven by OnUpdate. The level clock rises to levelTimeToEnd, raising
 * StageCompleted at the boundaries computed at start and BossStage at the end. The loot countdown
 * begins with OnWin and ends by stopping the character and sending the drone. OnWinEnd marks the
 * level as won, and OnLevelEnd banks the coins, advances the chapter if won and loads the main
 * menu. Where the banners, the HUD or the drone are absent, their step is skipped.
 */
#include "game/flow/LevelManager.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "game/collectables/CoinManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelGenerator.h"
#include "game/hud/UIManager.h"
#include "game/notifications/NotificationManager.h"
#include "game/player/LevelStartDrone.h"
#include "game/player/PlayerMovement.h"

namespace game {

namespace {
constexpr const char* kMainMenuScene = "MainMenu";
}

DS_FIELDS(LevelManager) {
  r.Field("playerCam", &LevelManager::playerCam).Doc("the play camera, switched off when the level is won");
  // Each stage boundary is kept and logged at the start: a huge count would exhaust memory.
  r.Field("totalStepsInLevel", &LevelManager::totalStepsInLevel).Min(0).Max(1000).Doc("number of stages");
  r.Field("levelTimeToEnd", &LevelManager::levelTimeToEnd).Doc("seconds until the boss stage");
  r.Field("levelEndLootTime", &LevelManager::levelEndLootTime).Min(0).Doc("seconds of loot time after the boss");
  r.Field("experienceToLevelUp", &LevelManager::experienceToLevelUp)
      .Count(2)
      .Min(1)
      .Doc("experience needed to leave character level k + 1, at index k");
  r.Field("levelDrone", &LevelManager::levelDrone).Doc("the drone that takes the character after the loot time");
  // The negated comparison also rejects NaN, which a plain <= 0 test would let through;
  // LevelTimeCounter divides by this value.
  r.Check([](const LevelManager& m, engine::CheckContext& ctx) {
    if (!(m.levelTimeToEnd > 0.0f)) {
      ctx.Error("/levelTimeToEnd", "must be > 0 (got " + engine::FormatFloat(m.levelTimeToEnd) + ")");
    }
  });
}

void LevelManager::OnCreate() { Instance = this; }

void LevelManager::OnStart() {
  // Fills the countdown before a win can start it; left at 0, the loot time would end on its first
  // frame.
  levelEndTimer = levelEndLootTime;
  CalculateStepsOfTheLevel();
  Listen(EventManager::OnGameStart, engine::Handler<>::Of<&LevelManager::EventManager_OnGameStart>(this));
  Listen(EventManager::OnWin, engine::Handler<>::Of<&LevelManager::EventManager_OnWin>(this));
  Listen(EventManager::OnWinEnd, engine::Handler<>::Of<&LevelManager::EventManager_OnWinEnd>(this));
}

void LevelManager::OnUpdate() {
  LevelTimeCounter();
  LootTimeCount();
}

// N stages have N - 1 inner boundaries: 300 seconds in 3 stages give 100 and 200, while the end at
// 300 belongs to BossStage. With fewer than 2 stages the list stays empty and StageCompleted is
// not raised.
void LevelManager::CalculateStepsOfTheLevel() {
  if (totalStepsInLevel >= 2) {
    const float stepLength = levelTimeToEnd / static_cast<float>(totalStepsInLevel);
    // A running single-precision sum, so the boundaries carry the sum's rounding.
    float boundary = 0.0f;
    for (int k = 1; k < totalStepsInLevel; ++k) {
      boundary += stepLength;
      timeSteps.push_back(boundary);
    }
  }
  for (size_t i = 0; i < timeSteps.size(); ++i) {
    log().Info(std::to_string(i) + " Step time = " + engine::FormatFloat(timeSteps[i]));
  }
}

void LevelManager::LevelTimeCounter() {
  // The second test keeps a finished clock stopped even if OnGameStart sets countTime again.
  if (!countTime || !(levelTimer < levelTimeToEnd)) return;
  levelTimer += engine().time().DeltaTime();
  TimeUpdated.Raise(levelTimer);
  // Comes before the boss check, so a boundary crossed in the final frame is announced ahead of
  // BossStage.
  CheckStepOfTheLevel();
  progressedTimeRatio = levelTimer / levelTimeToEnd * 100.0f;
  if (!(levelTimer < levelTimeToEnd)) {
    countTime = false;
    BossStage.Raise();
  }
}

// Handles at most one boundary per call, so a long frame that passes two raises StageCompleted
// once. The comparison is strict: a timer at exactly 100 has not yet passed a boundary of 100.
void LevelManager::CheckStepOfTheLevel() {
  if (atLastStage || timeStepsIndex >= static_cast<int>(timeSteps.size())) return;
  if (levelTimer > timeSteps[static_cast<size_t>(timeStepsIndex)]) {
    if (NotificationManager* banners = NotificationManager::Instance.Get())
      banners->SetAndSpawnNewNotification("areashrink");
    StageCompleted.Raise();
    ++timeStepsIndex;
    if (timeStepsIndex == static_cast<int>(timeSteps.size())) atLastStage = true;
  }
}

void LevelManager::LootTimeCount() {
  if (!lootTimeStarted) return;
  levelEndTimer -= engine().time().DeltaTime();
  UIManager* display = UIManager::instance.Get();
  if (display) display->UpdateLootTimeText(levelEndTimer);
  if (levelEndTimer <= 0.0f) {
    // Clearing the flag makes the steps below run once for each win event, not on every later
    // frame.
    lootTimeStarted = false;
    levelEndTimer = levelEndLootTime;
    if (PlayerMovement* movement = scene().FindObjectOfType<PlayerMovement>()) movement->StopMovement();
    if (LevelStartDrone* drone = levelDrone.Get()) {
      drone->gameObject().SetActive(true);
      drone->EnableDroneToTakePlayer();
    }
    if (display) display->EnableDisableLootTimeText(false);
  }
}

// An index outside the table, negative ones included, gives the last entry, and an empty table
// gives 0.
int LevelManager::GetExperienceToLevelUp(int index) const {
  if (index < 0 || index >= static_cast<int>(experienceToLevelUp.size())) {
    log().Warning("LevelManager: no experience entry at index " + std::to_string(index) + " (the table has " +
                  std::to_string(experienceToLevelUp.size()) + ")");
    return experienceToLevelUp.empty() ? 0 : experienceToLevelUp.back();
  }
  return experienceToLevelUp[static_cast<size_t>(index)];
}

int LevelManager::GetMaxLevelPlayerCanReach() const { return static_cast<int>(experienceToLevelUp.size()); }

void LevelManager::AnEnemyHasBeednKilled() {
  ++totalKillCount;
  if (UIManager* display = UIManager::instance.Get()) display->UpdateTotalKillText(std::to_string(totalKillCount));
}

void LevelManager::OnLevelEnd() {
  // Won or lost, the level's coins are banked.
  if (CoinManager* coins = CoinManager::Instance.Get()) {
    coins->SaveTotalCoinOnLevelEnd();
  } else {
    log().Warning("LevelManager: no CoinManager in the scene; the level's coins were not saved");
  }
  // OnWinEnd sets win, not OnWin, so leaving during the loot time banks the coins but keeps the
  // chapter.
  if (win) {
    if (LevelGenerator* generator = LevelGenerator::Instance.Get()) {
      generator->UpdateLevelData();
    } else {
      log().Warning("LevelManager: no LevelGenerator in the scene; the chapter was not advanced");
    }
  }
  engine().scenes().LoadScene(kMainMenuScene);
}

void LevelManager::EventManager_OnGameStart() { countTime = true; }

void LevelManager::EventManager_OnWin() {
  if (NotificationManager* banners = NotificationManager::Instance.Get()) banners->SetAndSpawnNewNotification("loot");
  lootTimeStarted = true;
  // The countdown already runs during this half second: with 10 seconds of loot time, the text
  // appears at about 9.5.
  Invoke([this] { EnableLootTimeAfterXSec(); }, 0.5f);
}

void LevelManager::EnableLootTimeAfterXSec() {
  if (UIManager* display = UIManager::instance.Get()) display->EnableDisableLootTimeText(true);
}

void LevelManager::EventManager_OnWinEnd() {
  win = true;
  if (engine::GameObject* cam = playerCam.Get()) cam->SetActive(false);
}

}  // namespace game
