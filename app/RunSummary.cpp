/*
 * Runs the headless loop, records what happens in it and formats the result. Each turn of
 * RunHeadless simulates one frame and hands its wall time to RunDriver::AfterFrame, which passes
 * it to the RunRecorder and then decides whether to stop or to load the menu. The recorder
 * compares the game's state with what it saw a frame earlier and writes the changes into outcome_,
 * whose last level entry is the one being watched. It has to be called after each frame, because
 * it notices a scene change, a purchase or a level's end only by such a comparison. Summary copies
 * the outcome and adds the costs, and Line and Json turn that copy into text.
 */
#include "app/RunSummary.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/bosses/BossEnemy.h"
#include "game/collectables/CoinManager.h"
#include "game/collectables/CollectableController.h"
#include "game/enemies/EnemyPool.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "game/hud/ReviveWindowController.h"
#include "game/hud/RewardedWeaponMenu.h"
#include "game/hud/UIManager.h"
#include "game/menu/MainMenuCharacterUpgradeController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ulti.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillBase.h"

namespace app {

namespace {

// Rounds to the given number of decimals: Fixed(1234.567, 2) gives "1234.57".
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // The cast matters where char is signed: a UTF-8 byte would be negative there and be taken
      // for a control character.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// `item` has to return finished JSON text, since nothing is escaped here. An empty list gives
// "[]".
template <class T, class F>
std::string JsonList(const std::vector<T>& items, F item) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + item(items[i]);
  return out + "]";
}

const char* kMainMenu = "MainMenu";

}  // namespace

// Empty fields are printed as "-", except the skills, which stand in quotes and may be empty. All
// that comes before the " | " is taken from the outcome and all after it from the cost, so the
// lines of two equal runs can be compared up to that bar.
std::string RunSummary::Line() const {
  const RunOutcome& o = outcome;
  std::string scenes;
  for (size_t i = 0; i < o.scenes.size(); ++i) scenes += (i ? ">" : "") + o.scenes[i];
  std::string results, bosses;
  std::string levelCoins, revives;
  std::string ultis, chests, weapons;
  std::string skills;
  std::string upgrades;
  for (size_t i = 0; i < o.upgrades.size(); ++i) upgrades += (i ? "," : "") + o.upgrades[i];
  // Each per-level field gets one entry per level, so positions match across fields:
  // "result=won,lost boss=killed,none" says that the boss was beaten in the won level.
  for (size_t i = 0; i < o.levels.size(); ++i) {
    const LevelOutcome& l = o.levels[i];
    results += (i ? "," : "") + l.result;
    // Killed is tested first because a beaten boss has bossReached set too.
    bosses += std::string(i ? "," : "") + (l.bossKilled ? "killed" : l.bossReached ? "reached" : "none");
    levelCoins += (i ? "," : "") + std::to_string(l.coins);
    ultis += (i ? "," : "") + std::to_string(l.ultis);
    revives += (i ? "," : "") + std::to_string(l.revives);
    chests += (i ? "," : "") + std::to_string(l.chests);
    weapons += (i ? "," : "") + std::to_string(l.weapons);
    // Levels apart by "/", skills by ",": "Nova:2,Shuriken:1/Mines:1".
    if (i) skills += "/";
    // A level without skills adds nothing after its slash, so three levels can read
    // "Nova:2//Mines:1" and the positions still match the other fields.
    for (size_t k = 0; k < l.skills.size(); ++k) {
      const SkillTaken& t = l.skills[k];
      skills += (k ? "," : "") + t.name + ":" + std::to_string(t.level);
    }
  }
  return "summary: seed=" + std::to_string(o.seed) + " scenes=" + (scenes.empty() ? "-" : scenes) +
         " result=" + (results.empty() ? "-" : results) + " boss=" + (bosses.empty() ? "-" : bosses) +
         " chapter=" + std::to_string(o.chapterStart) + ">" + std::to_string(o.chapterEnd) +
         " kills=" + std::to_string(o.kills) + " coins=" + std::to_string(o.coins) +
         " upgrades=" + (upgrades.empty() ? "-" : upgrades) +
         " level_coins=" + (levelCoins.empty() ? "-" : levelCoins) + " revives=" + (revives.empty() ? "-" : revives) +
         " ultis=" + (ultis.empty() ? "-" : ultis) + " chests=" + (chests.empty() ? "-" : chests) +
         " weapons=" + (weapons.empty() ? "-" : weapons) + " character_level=" + std::to_string(o.characterLevel) +
         " skills=\"" + skills + "\"" + " game_time=" + Fixed(o.gameSeconds, 2) +
         "s frames=" + std::to_string(o.frames) + " peak_enemies=" + std::to_string(o.peakEnemies) +
         " stopped=" + (o.stoppedBy.empty() ? "-" : o.stoppedBy) + " | mean_frame=" + Fixed(cost.meanFrameMs, 3) +
         "ms worst_frame=" + Fixed(cost.worstFrameMs, 3) + "ms bot=" + Fixed(cost.meanBotMs, 3) +
         "ms wall=" + Fixed(cost.wallSeconds, 2) +
         "s peak_heap=" + Fixed(static_cast<double>(cost.peakHeapBytes) / (1024.0 * 1024.0), 1) + "MiB";
}

// Built by hand with a fixed key order. Names and results go through Quoted, while numbers and
// booleans are written bare. Unlike in Line, an empty stoppedBy stays an empty string here.
std::string RunSummary::Json() const {
  const RunOutcome& o = outcome;
  std::string levels = JsonList(o.levels, [](const LevelOutcome& l) {
    return "{\"scene\": " + Quoted(l.scene) + ", \"result\": " + Quoted(l.result) +
           ", \"kills\": " + std::to_string(l.kills) + ", \"characterLevel\": " + std::to_string(l.characterLevel) +
           ", \"gameSeconds\": " + Fixed(l.gameSeconds, 3) +
           ", \"bossReached\": " + (l.bossReached ? "true" : "false") +
           ", \"bossKilled\": " + (l.bossKilled ? "true" : "false") + ", \"coins\": " + std::to_string(l.coins) +
           ", \"revives\": " + std::to_string(l.revives) + ", \"ultis\": " + std::to_string(l.ultis) +
           ", \"chests\": " + std::to_string(l.chests) + ", \"weapons\": " + std::to_string(l.weapons) +
           ", \"skills\": " +
           JsonList(l.skills,
                    [](const SkillTaken& t) {
                      return "{\"name\": " + Quoted(t.name) + ", \"level\": " + std::to_string(t.level) + "}";
                    }) +
           "}";
  });
  return "{\n  \"outcome\": {\n    \"seed\": " + std::to_string(o.seed) +
         ",\n    \"scenes\": " + JsonList(o.scenes, Quoted) + ",\n    \"levels\": " + levels +
         ",\n    \"kills\": " + std::to_string(o.kills) + ",\n    \"coins\": " + std::to_string(o.coins) +
         ",\n    \"upgrades\": " + JsonList(o.upgrades, Quoted) +
         ",\n    \"characterLevel\": " + std::to_string(o.characterLevel) +
         ",\n    \"chapterStart\": " + std::to_string(o.chapterStart) +
         ",\n    \"chapterEnd\": " + std::to_string(o.chapterEnd) +
         ",\n    \"gameSeconds\": " + Fixed(o.gameSeconds, 3) + ",\n    \"frames\": " + std::to_string(o.frames) +
         ",\n    \"peakEnemies\": " + std::to_string(o.peakEnemies) + ",\n    \"stoppedBy\": " + Quoted(o.stoppedBy) +
         "\n  },\n  \"cost\": {\n    \"meanFrameMs\": " + Fixed(cost.meanFrameMs, 4) +
         ",\n    \"worstFrameMs\": " + Fixed(cost.worstFrameMs, 4) +
         ",\n    \"meanBotMs\": " + Fixed(cost.meanBotMs, 4) + ",\n    \"wallSeconds\": " + Fixed(cost.wallSeconds, 3) +
         ",\n    \"peakHeapBytes\": " + std::to_string(cost.peakHeapBytes) + "\n  }\n}\n";
}

// An existing file is emptied on opening, so a write that fails later does not leave the old
// summary in place.
bool WriteSummaryFile(const RunSummary& summary, const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << summary.Json();
  // Closing flushes the buffer, so the one test below catches a failed open, a failed write and a
  // failed flush alike.
  out.close();
  if (!out) {
    error = "cannot write the summary to " + path;
    return false;
  }
  return true;
}

RunRecorder::RunRecorder(engine::Engine& engine, uint64_t seed) : engine_(engine) {
  outcome_.seed = seed;
  // Coins are reported as a difference from this value: a start of 500 and an end of 620 give 120,
  // and a run that spends more than it earns ends below zero.
  startCoins_ = game::StoredValues::TotalCoin.Read(engine.settings());
  outcome_.chapterStart = outcome_.chapterEnd = game::StoredValues::CurrentChapter.Read(engine.settings());
  // Records the scene and level that are already on before the first frame, and takes the upgrade
  // levels owned at the start as the baseline for purchases.
  TrackScene();
  TrackLevel();
}

uint64_t RunRecorder::HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<uint64_t>(m.uordblks) + static_cast<uint64_t>(m.hblkhd);
}

// TrackScene has to come before TrackUpgrades: on the frame a scene with an upgrade panel is
// entered, it stores the levels already owned, which would otherwise be counted as bought.
void RunRecorder::AfterFrame(double frameMs) {
  ++outcome_.frames;
  frameMsSum_ += frameMs;
  worstFrameMs_ = std::max(worstFrameMs_, frameMs);
  peakHeap_ = std::max(peakHeap_, HeapInUse());
  TrackScene();
  TrackLevel();
  TrackUpgrades();
  // Scenes may have no pool or no player. The peaks are then left alone, so they outlast the level
  // they came from.
  if (const game::EnemyPool* pool = game::EnemyPool::Instance.Get()) {
    outcome_.peakEnemies = std::max(outcome_.peakEnemies, static_cast<int>(pool->ActiveEnemies().size()));
  }
  if (const game::PlayerController* player = game::PlayerController::Instance.Get()) {
    outcome_.characterLevel = std::max(outcome_.characterLevel, player->CharacterLevel());
  }
  // These values are overwritten after each frame, so the outcome is up to date whenever Summary
  // is called.
  outcome_.gameSeconds = engine_.time().Now();
  outcome_.coins = game::StoredValues::TotalCoin.Read(engine_.settings()) - startCoins_;
  outcome_.chapterEnd = game::StoredValues::CurrentChapter.Read(engine_.settings());
}

// A visit is recognised by a change of the active scene's name between two calls. An empty name is
// remembered but not listed.
void RunRecorder::TrackScene() {
  const std::string name = engine_.scenes().ActiveName();
  if (name == lastScene_) return;
  lastScene_ = name;
  if (!name.empty()) outcome_.scenes.push_back(name);
  // A scene is searched for the upgrade panel once, when it is entered.
  upgradePanel_ = engine_.scene().FindObjectOfType<game::MainMenuCharacterUpgradeController>();
  if (const auto* panel = upgradePanel_.Get(); panel && panel->playerStats) {
    const game::PlayerStatsScriptable& s = *panel->playerStats;
    // The index order health, damage, defense, critical has to match kNames and `now` in
    // TrackUpgrades.
    upgradeLevels_[0] = s.healthLevel;
    upgradeLevels_[1] = s.damageLevel;
    upgradeLevels_[2] = s.defenseLevel;
    upgradeLevels_[3] = s.criticLevel;
  }
}

// Finds purchases by comparing the stat levels with those last seen, not by being told of them.
void RunRecorder::TrackUpgrades() {
  const auto* panel = upgradePanel_.Get();
  if (!panel || !panel->playerStats) return;
  const game::PlayerStatsScriptable& s = *panel->playerStats;
  static const char* const kNames[4] = {"health", "damage", "defense", "critical"};
  const int now[4] = {s.healthLevel, s.damageLevel, s.defenseLevel, s.criticLevel};
  for (int i = 0; i < 4; ++i) {
    // One entry for each level gained: health going from 3 to 5 between two calls adds "health"
    // twice. Stats raised in the same frame are listed in the order of kNames.
    for (; upgradeLevels_[i] < now[i]; ++upgradeLevels_[i]) outcome_.upgrades.emplace_back(kNames[i]);
  }
}

// Works in three steps: close the watched level if its manager is gone or replaced, open a new
// entry if there is a manager and no open level, then update the open entry and test whether it
// has ended. One call can close one level and open the next. A level that ended with its scene
// still on stays open with levelEnded_ set, which keeps it from being counted twice.
void RunRecorder::TrackLevel() {
  game::LevelManager* current = game::LevelManager::Instance.Get();
  game::LevelManager* watched = level_.Get();
  if (levelOpen_ && (!watched || watched != current)) {
    // The level's scene was left (or replaced by another level).
    if (!levelEnded_) EndLevel(nullptr);
    levelOpen_ = false;
  }
  if (!levelOpen_ && current) {
    // All state kept per level is reset here; a field left out would carry the last level's value
    // into the new one. A time of -1.0 means that the event has not happened yet.
    level_ = current;
    levelOpen_ = true;
    levelEnded_ = false;
    levelStart_ = engine_.time().Now();
    deadFrames_ = 0;
    clockOverAt_ = -1.0;
    wonAt_ = -1.0;
    boss_ = engine::Ref<game::BossEnemy>();
    ulti_ = engine::Ref<game::Ulti>();
    wonSeen_ = deadSeen_ = false;
    skillsSeen_ = skillLevelsSeen_ = 0;
    LevelOutcome l;
    l.scene = engine_.scenes().ActiveName();
    outcome_.levels.push_back(l);
  }
  if (!levelOpen_) return;
  LevelOutcome& l = outcome_.levels.back();
  // Once the level has ended its figures are frozen, even though its scene may run on.
  if (levelEnded_) return;
  // current is not null here: an open level whose manager is missing or differs from it was closed
  // above, and a level is opened only when current exists.
  game::LevelManager& m = *current;
  // Kept in members because EndLevel may run on a later frame, when the manager and the player no
  // longer exist.
  wonSeen_ = m.win;
  l.kills = m.TotalKill();
  l.gameSeconds = engine_.time().Now() - levelStart_;
  const game::PlayerController* player = game::PlayerController::Instance.Get();
  if (player) l.characterLevel = player->CharacterLevel();
  deadSeen_ = player && player->dead;
  if (const game::CoinManager* coins = game::CoinManager::Instance.Get()) l.coins = coins->EarnedCoin();
  if (!ulti_ && player) {
    if (game::Ulti* u = player->gameObject().GetComponentInChildren<game::Ulti>(false)) ulti_ = u;
  }
  if (const game::Ulti* u = ulti_.Get()) l.ultis = u->UltisUsed();
  if (const game::UIManager* hud = game::UIManager::instance.Get(); hud && hud->reviveWindow) {
    const auto* window = hud->reviveWindow->GetComponent<game::ReviveWindowController>();
    // Set but not cleared, so the revive still counts if the window is gone later in the level.
    if (window && window->revived) l.revives = 1;
    if (hud->rewardedWeaponMenu) {
      if (const auto* menu = hud->rewardedWeaponMenu->GetComponent<game::RewardedWeaponMenu>())
        l.weapons = menu->WeaponsBought();
    }
  }
  if (const game::CollectableController* chests = game::CollectableController::Instance.Get())
    l.chests = chests->ChestsOpened();
  TrackSkills(l);
  // Counts dead frames in a row, so a revive starts the count again from zero.
  deadFrames_ = deadSeen_ ? deadFrames_ + 1 : 0;
  // Only the first frame on which the clock is over is noted, and likewise for the win below; the
  // waiting times are measured from these moments.
  if (m.CurrentTime() >= m.Totaltime() && clockOverAt_ < 0.0) clockOverAt_ = engine_.time().Now();
  if (wonSeen_ && wonAt_ < 0.0) wonAt_ = engine_.time().Now();
  if (clockOverAt_ >= 0.0) TrackBoss(l);
  const double now = engine_.time().Now();
  const double frameSeconds = engine_.options().fixedFrameSeconds;
  // Death is measured in frames times the fixed step, about 3600 frames at 1/60 s, while the two
  // cases below use game time. It is tested first, so it decides when several limits are met on
  // one frame.
  if (static_cast<double>(deadFrames_) * frameSeconds >= kStuckSeconds) {
    EndLevel("lost");
  } else if (wonAt_ >= 0.0 && now - wonAt_ >= kStuckSeconds) {
    // With no result given, EndLevel chooses it from the flags last seen, the win before the
    // death.
    EndLevel(nullptr);
  } else if (!wonSeen_ && clockOverAt_ >= 0.0 && now - clockOverAt_ >= kStuckSeconds && !boss_.Get() && !l.bossKilled) {
    // With the clock over at 300 s and no boss found, the level ends as "over" at 360 s. A living
    // boss holds this off for as long as it is there.
    EndLevel("over");
  }
}

void RunRecorder::TrackBoss(LevelOutcome& l) {
  // The boss comes when the clock runs out; until it is gone it is read through the kept reference.
  game::BossEnemy* boss = boss_.Get();
  // No boss held means that none has come yet or that the known one is gone. After a kill the
  // search stops; otherwise the scene is searched again on each call until a boss turns up.
  if (!boss) {
    if (l.bossKilled) return;
    boss = engine_.scene().FindObjectOfType<game::BossEnemy>();
    if (!boss) return;
    boss_ = boss;
    l.bossReached = true;
  }
  // Also read on the frame the boss is found, and not cleared again, so the kill outlasts the boss
  // object.
  if (boss->dead) l.bossKilled = true;
}

// The first pass only counts the skills and sums their levels, and the list is rebuilt only when
// these two numbers say that something was gained. Skills at levels 2 and 1 give 2 and 3; raising
// one of them gives 2 and 4, which triggers a rebuild.
void RunRecorder::TrackSkills(LevelOutcome& level) {
  const game::PlayerSkillController* inventory = game::PlayerSkillController::Instance.Get();
  if (!inventory) return;
  int owned = 0;
  int levels = 0;
  for (const auto& ref : inventory->allSelectedSkills) {
    if (const game::SkillBase* s = ref.Get()) {
      ++owned;
      levels += s->skillLevel;
    }
  }
  // The list is read again only when it changed, so steady frames cost no strings. Skills only
  // come and go up during a level; a won level destroys them, and the list keeps what they were.
  if (owned < skillsSeen_ || (owned == skillsSeen_ && levels == skillLevelsSeen_)) return;
  skillsSeen_ = owned;
  skillLevelsSeen_ = levels;
  level.skills.clear();
  for (const auto& ref : inventory->allSelectedSkills) {
    if (const game::SkillBase* s = ref.Get()) level.skills.push_back({s->skillName, s->skillLevel});
  }
}

// Closes the last entry and adds its kills to the run's total, so it may run only once per level;
// callers check levelEnded_ first. A given result overrides the flags: a hero dead for the full
// wait is "lost" even if the win flag is set.
void RunRecorder::EndLevel(const char* result) {
  LevelOutcome& l = outcome_.levels.back();
  // Read from the last frame the level was on: its objects are gone once its scene is left.
  if (result) {
    l.result = result;
  } else if (wonSeen_) {
    l.result = "won";
  } else if (deadSeen_) {
    l.result = "lost";
  } else {
    l.result = "left";  // left while playing (another scene was loaded)
  }
  outcome_.kills += l.kills;
  levelEnded_ = true;
  ++levelsEnded_;
}

// The reference is tested as well because levelOpen_ changes only in TrackLevel, which runs after
// a frame.
bool RunRecorder::StuckInEndedLevel() const { return levelOpen_ && levelEnded_ && level_.Get(); }

// Works on a copy, so it can be called during a run and more than once without adding the open
// level's kills twice.
RunSummary RunRecorder::Summary(double wallSeconds, const AutoplayBot* bot) const {
  RunSummary s;
  s.outcome = outcome_;
  // A level still being played counts its kills so far.
  if (levelOpen_ && !levelEnded_ && !s.outcome.levels.empty()) s.outcome.kills += s.outcome.levels.back().kills;
  // At least 1, so a run without frames divides by one and not by zero.
  const double frames = static_cast<double>(std::max(1L, outcome_.frames));
  s.cost.meanFrameMs = outcome_.frames ? frameMsSum_ / frames : 0.0;
  s.cost.worstFrameMs = worstFrameMs_;
  // Spread over all frames: 0.6 s of deciding in 3000 frames gives 0.2 ms.
  s.cost.meanBotMs = bot ? bot->DecideSeconds() * 1000.0 / frames : 0.0;
  s.cost.wallSeconds = wallSeconds;
  s.cost.peakHeapBytes = peakHeap_;
  return s;
}

// Building the recorder already reads the scene, the coins and the chapter, so the driver has to
// be created before the first frame to be measured. loopName is kept as a pointer and has to
// outlive the driver.
RunDriver::RunDriver(engine::Engine& engine, uint64_t seed, int levels, bool backToMenu, const char* loopName)
    : engine_(engine), recorder_(engine, seed), levels_(levels), backToMenu_(backToMenu), loopName_(loopName) {}

// The frame is recorded before the count is tested, so a level that ends on this frame counts at
// once. A level count of 0 or less means no limit.
bool RunDriver::AfterFrame(double frameMs) {
  recorder_.AfterFrame(frameMs);
  if (levels_ > 0 && recorder_.LevelsEnded() >= levels_) {
    Stop("levels");
    return false;
  }
  // The pending-load test keeps a second load from being requested while one is still waiting.
  if (backToMenu_ && recorder_.StuckInEndedLevel() && !engine_.scenes().HasPendingLoad()) {
    engine_.log().Info(std::string(loopName_) + ": the level offers no way out; back to " + kMainMenu);
    engine_.scenes().LoadScene(kMainMenu);
  }
  return true;
}

// The first reason wins; later calls change nothing.
void RunDriver::Stop(const char* reason) {
  if (stoppedBy_.empty()) stoppedBy_ = reason;
}

RunSummary RunDriver::Summary(double wallSeconds, const AutoplayBot* bot) const {
  RunSummary s = recorder_.Summary(wallSeconds, bot);
  // The recorder does not know why the run ended, so the driver fills this in.
  s.outcome.stoppedBy = stoppedBy_;
  return s;
}

RunSummary RunHeadless(engine::Engine& engine, const HeadlessLimits& limits, uint64_t seed, const AutoplayBot* bot) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const float dt = engine.options().fixedFrameSeconds;
  // 64-bit arithmetic: the cap for 10,000 levels is a billion frames.
  const double capSeconds = HeadlessLimits::kCapSecondsPerLevel * std::max(1, limits.levels);
  // Adding 0.5 rounds to the nearest frame. Three levels give 5400 s, or 324000 frames at 1/60 s;
  // a float step is slightly off 1/60, and plain truncation could lose a frame.
  const long capFrames = static_cast<long>(capSeconds / static_cast<double>(dt) + 0.5);
  // The cap applies only without a frame limit; a given limit is used as it is, even above the
  // cap. A limit of 0 stops before the first frame.
  const long maxFrames = limits.maxFrames < 0 ? capFrames : limits.maxFrames;
  RunDriver driver(engine, seed, limits.levels, true, "headless run");
  for (long i = 0;; ++i) {
    // Tested before the frame limit, so a quit on the last allowed frame is reported as "quit".
    if (engine.QuitRequested()) {
      driver.Stop("quit");
      break;
    }
    if (i >= maxFrames) {
      driver.Stop(limits.maxFrames < 0 ? "time_cap" : limits.framesFromSeconds ? "seconds" : "frames");
      break;
    }
    // Only RunFrame is timed. The recorder's own work counts towards the wall time of the run but
    // not towards the frame figures.
    const auto t0 = Clock::now();
    engine.RunFrame(dt);
    // The driver has already noted "levels" as the reason when this leaves the loop.
    if (!driver.AfterFrame(std::chrono::duration<double, std::milli>(Clock::now() - t0).count())) break;
  }
  if (driver.StoppedBy() == "time_cap") {
    engine.log().Info("headless run: stopped at the cap of " + Fixed(capSeconds / 60.0, 0) + " minutes of frames" +
                      (limits.levels > 0 ? " after " + std::to_string(driver.Recorder().LevelsEnded()) + " of " +
                                               std::to_string(limits.levels) + " levels"
                                         : std::string()));
  }
  return driver.Summary(std::chrono::duration<double>(Clock::now() - start).count(), bot);
}

}  // namespace app
