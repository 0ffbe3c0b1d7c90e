#pragma once
// What a headless run did, and the headless loop that records it.
//
// The recorder watches the run from outside the game: after every frame it reads the active
// scene, the level clock, the character and the enemy pool, and never changes any of them. The
// summary has two halves:
//   RunOutcome  what happened: scenes visited, each level's result, kills, coins, the upgrades
//               bought in the main menu, character level, skills taken (name and level, in
//               order), game time, frames, peak enemies alive. The same seed, the same input (the
//               same bot) and the same stored settings give the same outcome, field for field.
//   RunCost     what it cost on this machine: mean and worst wall time of a frame's simulation
//               (Engine::RunFrame: everything but drawing; the bot decides inside the input phase,
//               its own share is given apart), the run's wall time, and the peak heap in use.
//
// Peak heap: glibc's mallinfo2() (bytes in use in the arenas plus mmapped blocks), read at the end
// of every frame, so it is the peak of the frame-end values; it counts every allocation of the
// process (Bullet, Recast and SDL included), not only the game's.
//
// When a level counts as ended (for --levels N and the soak runs):
//   - its scene was left (the end panel's way back to the menu, or any other scene load);
//   - its character has been dead for kStuckSeconds of frames without the scene being left;
//   - its clock ran out kStuckSeconds of game time ago and no boss is alive (nor was beaten);
//   - it was won kStuckSeconds of game time ago (the drone took the character) and is still on.
// The last three mean the level offers no way out (no revive, lose or end panel yet, or no boss to
// beat); the headless loop then goes back to "MainMenu" when more levels are wanted, as a tester
// restarting the game would, and logs it. Results: "won" (the level manager's win), "lost" (the
// character is dead), "over" (the clock ran out, nothing left to fight), "left" (another scene was
// loaded while it was being played), "unfinished" (the run stopped in the level).
// Each level also says whether its boss came ("reached") and was beaten ("killed"): "boss=" in the
// line, none / reached / killed per level. The saved chapter at the run's start and end shows
// whether a won level advanced it ("chapter=" in the line). The revives used show per level
// ("revives=" in the line), and so do the ultimates started ("ultis="), the reward chests whose
// reward was taken ("chests=") and the weapons bought at a weapon stand ("weapons=").
// What ended the run is part of the outcome ("stopped=" in the line).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Engine;
}

namespace game {
class BossEnemy;
class LevelManager;
class MainMenuCharacterUpgradeController;
class PlayerController;
class Ulti;
}  // namespace game

namespace app {

class AutoplayBot;

// A skill the character took in a level, with the level it reached there.
struct SkillTaken {
  std::string name;
  int level = 0;
  bool operator==(const SkillTaken&) const = default;
};

struct LevelOutcome {
  std::string scene;
  std::string result = "unfinished";
  int kills = 0;
  int characterLevel = 0;
  double gameSeconds = 0.0;  // game time spent in the level
  bool bossReached = false;  // a boss was in the level
  bool bossKilled = false;   // its health reached 0
  // The level's purse as last seen: coins picked up, less what was spent in the level.
  int coins = 0;
  // Ultimates the hero started in the level.
  int ultis = 0;
  // Revives paid for in the level (the revive window's, at most one).
  int revives = 0;
  // Reward chests whose reward was taken in the level.
  int chests = 0;
  // Weapons bought at a weapon stand in the level.
  int weapons = 0;
  // In the order taken.
  std::vector<SkillTaken> skills;
  bool operator==(const LevelOutcome&) const = default;
};

struct RunOutcome {
  uint64_t seed = 0;
  std::vector<std::string> scenes;  // in the order entered
  std::vector<LevelOutcome> levels;
  int kills = 0;
  // Change of the saved "TotalCoin" over the run: what the levels banked, less what the menu spent.
  int coins = 0;
  // The stats bought in the main menu's upgrade panel, in the order bought ("health", "damage",
  // "defense", "critical").
  std::vector<std::string> upgrades;
  // Highest character level reached.
  int characterLevel = 0;
  // The saved "CurrentChapter" when the run started and as it is now.
  int chapterStart = 0;
  int chapterEnd = 0;
  double gameSeconds = 0.0;
  long frames = 0;
  int peakEnemies = 0;
  // What ended the run: "frames" (--frames), "seconds" (--seconds), "levels" (--levels), "quit"
  // (the game or its window asked to), "time_cap" (the headless safety cap; see HeadlessLimits),
  // "" while it runs.
  std::string stoppedBy;
  bool operator==(const RunOutcome&) const = default;
};

struct RunCost {
  double meanFrameMs = 0.0;
  double worstFrameMs = 0.0;
  double meanBotMs = 0.0;  // the bot's share of a frame, included in the frame figures
  double wallSeconds = 0.0;
  uint64_t peakHeapBytes = 0;
};

struct RunSummary {
  RunOutcome outcome;
  RunCost cost;

  // "summary: seed=1 scenes=Logo>Loading>... result=lost kills=... | mean_frame=...ms ..."
  std::string Line() const;
  // {"outcome": {...}, "cost": {...}}
  std::string Json() const;
};

// Writes Json() to `path`; false with a one-line `error` when it cannot.
bool WriteSummaryFile(const RunSummary& summary, const std::string& path, std::string& error);

class RunRecorder {
 public:
  static constexpr double kStuckSeconds = 60.0;

  RunRecorder(engine::Engine& engine, uint64_t seed);

  // Call after every frame with its wall time in milliseconds.
  void AfterFrame(double frameMs);
  long Frames() const { return outcome_.frames; }
  // Levels that have ended (see above).
  int LevelsEnded() const { return levelsEnded_; }
  // The current level has ended but its scene is still on: nothing in it leads out.
  bool StuckInEndedLevel() const;
  RunSummary Summary(double wallSeconds, const AutoplayBot* bot = nullptr) const;

 private:
  void TrackScene();
  void TrackLevel();
  void TrackBoss(LevelOutcome& level);
  void TrackUpgrades();
  void EndLevel(const char* result);
  void TrackSkills(LevelOutcome& level);
  static uint64_t HeapInUse();

  engine::Engine& engine_;
  RunOutcome outcome_;
  int startCoins_ = 0;
  std::string lastScene_;
  double frameMsSum_ = 0.0;
  double worstFrameMs_ = 0.0;
  uint64_t peakHeap_ = 0;
  int levelsEnded_ = 0;
  // The main menu's upgrade panel and the stat levels last seen there.
  engine::Ref<game::MainMenuCharacterUpgradeController> upgradePanel_;
  int upgradeLevels_[4] = {0, 0, 0, 0};
  // The level being watched.
  engine::Ref<game::LevelManager> level_;
  bool levelOpen_ = false;
  bool levelEnded_ = false;
  double levelStart_ = 0.0;
  long deadFrames_ = 0;
  double clockOverAt_ = -1.0;
  double wonAt_ = -1.0;
  // The level's boss once it has come.
  engine::Ref<game::BossEnemy> boss_;
  // The level hero's ultimate, found once per level.
  engine::Ref<game::Ulti> ulti_;
  bool wonSeen_ = false;
  bool deadSeen_ = false;
  // What the skill list was read from last (skills owned, their levels summed).
  int skillsSeen_ = 0;
  int skillLevelsSeen_ = 0;
};

// A headless run always ends: with no frame limit of its own it stops at a cap of 30 minutes of
// frames, or 30 minutes per level when levels are counted (a level whose boss the bot can never
// beat still lets the run end), and the summary says "time_cap".
struct HeadlessLimits {
  static constexpr double kCapSecondsPerLevel = 30.0 * 60.0;

  long maxFrames = -1;  // < 0: no frame limit but the cap
  int levels = 0;       // > 0: stop once this many levels have ended
  // maxFrames came from --seconds (the summary names the flag that ended the run).
  bool framesFromSeconds = false;
};

// Counts a run's levels, sends a level with no way out back to "MainMenu" when more levels are
// wanted, and says when the run is over. The headless loop and the windowed one both use it.
class RunDriver {
 public:
  // `backToMenu`: leave an ended level that offers no way out (see above); `loopName` starts
  // the line that says so.
  RunDriver(engine::Engine& engine, uint64_t seed, int levels, bool backToMenu, const char* loopName);

  // After every frame with its wall time in milliseconds. False once the levels asked for have ended.
  bool AfterFrame(double frameMs);
  // Ends the run for another reason (see RunOutcome::stoppedBy).
  void Stop(const char* reason);
  bool Stopped() const { return !stoppedBy_.empty(); }
  const std::string& StoppedBy() const { return stoppedBy_; }
  const RunRecorder& Recorder() const { return recorder_; }
  RunSummary Summary(double wallSeconds, const AutoplayBot* bot = nullptr) const;

 private:
  engine::Engine& engine_;
  RunRecorder recorder_;
  int levels_;
  bool backToMenu_;
  const char* loopName_;
  std::string stoppedBy_;
};

// Runs frames of the engine's fixed step until a limit is met or the engine is asked to quit,
// recording every frame; `bot` (may be null) only adds its own cost to the summary.
RunSummary RunHeadless(engine::Engine& engine, const HeadlessLimits& limits, uint64_t seed,
                       const AutoplayBot* bot = nullptr);

}  // namespace app
