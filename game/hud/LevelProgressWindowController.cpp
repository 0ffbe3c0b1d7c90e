/*
 * Drives two bars and two labels from the level manager, the level generator and the player. The
 * clock bar is polled: its range is set at creation and its value copied every frame. The
 * experience bar is pushed: it moves only when its methods are called to set it up, to show a new
 * value or to begin the next level's range. A missing object or widget skips or defaults only the
 * part that needs it.
 */
#include "game/hud/LevelProgressWindowController.h"

#include <cstdint>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"
#include "game/flow/LevelGenerator.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(LevelProgressWindowController) {
  r.Doc("The level clock's bar, the experience bar with the character level, and the chapter label.");
  r.Field("levelProgressSlider", &LevelProgressWindowController::levelProgressSlider);
  r.Field("characterLevelSlider", &LevelProgressWindowController::characterLevelSlider);
  r.Field("characterLevelText", &LevelProgressWindowController::characterLevelText);
  r.Field("chapterText", &LevelProgressWindowController::chapterText);
}

void LevelProgressWindowController::OnCreate() {
  SetLevelProgressSlider();
  const LevelGenerator* generator = LevelGenerator::Instance.Get();
  // The index counts from 0, so index 0 reads "CHAPTER 1"; the same label appears when there is no
  // generator.
  const int chapter = generator ? generator->GetCurrentChapterIndex() : 0;
  // Counted in 64 bits: the label shows whatever chapter the level data holds.
  if (engine::Text* text = chapterText.Get())
    text->SetText("CHAPTER " + std::to_string(static_cast<int64_t>(chapter) + 1));
}

void LevelProgressWindowController::OnUpdate() { UpdateLevelProgressSlider(); }

void LevelProgressWindowController::SetLevelProgressSlider() {
  engine::Slider* bar = levelProgressSlider.Get();
  const LevelManager* level = LevelManager::Instance.Get();
  if (!bar || !level) return;
  // Per-frame updates copy only the timer, so levelTimeToEnd must already hold the level's length
  // when this runs.
  bar->SetMaxValue(level->levelTimeToEnd);
  bar->SetValue(0.0f);
}

void LevelProgressWindowController::UpdateLevelProgressSlider() {
  engine::Slider* bar = levelProgressSlider.Get();
  const LevelManager* level = LevelManager::Instance.Get();
  if (bar && level) bar->SetValue(level->levelTimer);
}

void LevelProgressWindowController::SetCharacterLevelProgress() {
  if (engine::Text* text = characterLevelText.Get()) text->SetText("LEVEL 1");
  engine::Slider* bar = characterLevelSlider.Get();
  const PlayerController* player = PlayerController::Instance.Get();
  if (!bar) return;
  // Always starts from level 1 with an empty bar; without a player the maximum falls back to 1.
  bar->SetMaxValue(player ? static_cast<float>(player->ExperienceToLevelUp()) : 1.0f);
  bar->SetValue(0.0f);
}

void LevelProgressWindowController::UpdateCharacterLevelProgressAndText() {
  const PlayerController* player = PlayerController::Instance.Get();
  if (!player) return;
  // Level and threshold are both read from the player here, so the player must have moved up
  // before calling this.
  if (engine::Text* text = characterLevelText.Get()) text->SetText("LEVEL " + std::to_string(player->CharacterLevel()));
  if (engine::Slider* bar = characterLevelSlider.Get()) {
    bar->SetMaxValue(static_cast<float>(player->ExperienceToLevelUp()));
    // Experience carried over past the threshold shows at the next gain.
    bar->SetValue(0.0f);
  }
}

void LevelProgressWindowController::UpdateCharacterSliderValue(int value) {
  // An absolute position, not a gain: a call with 5 and then one with 8 leaves the bar at 8, not
  // 13.
  if (engine::Slider* bar = characterLevelSlider.Get()) bar->SetValue(static_cast<float>(value));
}

}  // namespace game
