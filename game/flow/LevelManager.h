#pragma once
// The clock of a level: counts the level's time, announces each stage boundary and the boss
// stage, counts kills, runs the loot time after the boss is beaten, and saves the run's results
// when the level is left. Holds the experience table of the character's levels.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/flow/OwnedEvent.h"

namespace game {

class LevelStartDrone;

class LevelManager : public engine::Component {
 public:
  // Starts before the spawner, the HUD and the character, which read it when they start, and before
  // the GameManager, whose start raises OnGameStart.
  static constexpr int kStartPriority = -100;
  static void DescribeFields(engine::TypeBuilder<LevelManager>& r);

  engine::Ref<engine::GameObject> playerCam;
  // Number of stages N of the level.
  int totalStepsInLevel = 0;
  // Stage boundary times in seconds, filled at start.
  std::vector<float> timeSteps;
  int timeStepsIndex = 0;
  bool atLastStage = false;
  // The level's total time T in seconds; the boss comes after it.
  float levelTimeToEnd = 0.0f;
  float levelTimer = 0.0f;
  bool countTime = true;
  // Loot time after the boss, in seconds.
  float levelEndLootTime = 0.0f;
  float levelEndTimer = 0.0f;
  bool lootTimeStarted = false;
  bool win = false;
  int totalKillCount = 0;
  // levelTimer as a percentage of levelTimeToEnd, 0..100.
  float progressedTimeRatio = 0.0f;
  // Experience needed to leave character level k + 1, at index k.
  std::vector<int> experienceToLevelUp;
  // The drone that takes the character when the loot time is over.
  engine::Ref<LevelStartDrone> levelDrone;

  // The newest level manager.
  static inline engine::Ref<LevelManager> Instance;

  OwnedEvent<LevelManager> StageCompleted;
  OwnedEvent<LevelManager> BossStage;
  // The clock's new value, every counting frame (the spawner shortens its interval with it).
  OwnedEvent<LevelManager, float> TimeUpdated;

  float CurrentTime() const { return levelTimer; }
  float Totaltime() const { return levelTimeToEnd; }
  float ProgressedTimeRatio() const { return progressedTimeRatio; }
  int TotalKill() const { return totalKillCount; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  int GetExperienceToLevelUp(int index) const;
  int GetMaxLevelPlayerCanReach() const;
  void AnEnemyHasBeednKilled();
  void OnLevelEnd();

  void CalculateStepsOfTheLevel();
  void LevelTimeCounter();
  void CheckStepOfTheLevel();
  void LootTimeCount();

  void EventManager_OnGameStart();
  void EventManager_OnWin();
  void EnableLootTimeAfterXSec();
  void EventManager_OnWinEnd();
};

}  // namespace game
