/*
 * Fills the hub's planet display and marks progress on it. OnStart first creates the planet and
 * the figures, then CheckWhichBossDead marks them; the order matters because the marking walks the
 * list the spawning filled. The position in miniBossesTransforms, in the level entry's miniBosses
 * and in spawnedMiniBosses is the chapter number throughout, so the three must stay aligned. The
 * planet and figures come from the first level entry, while the progress comes from the stored
 * chapter.
 */
#include "game/menu/CurrentLevelIndicator.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/render/Renderers.h"
#include "game/enemies/MiniBossController.h"
#include "game/flow/LevelDataKeeper.h"
#include "game/menu/ChapterSync.h"
#include "game/records/LevelDatas.h"

namespace game {

namespace {
const engine::Color kBeaten{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kCurrent{0.0f, 1.0f, 0.0f, 1.0f};

// Null covers each gap alike: no keeper, no record, or a record without entries. Callers need one
// check only.
LevelInfo* FirstEntry() {
  LevelDataKeeper* keeper = LevelDataKeeper::Instance.Get();
  LevelDatas* data = keeper ? keeper->LevelDatas() : nullptr;
  return data && !data->levelInfos.empty() ? &data->levelInfos.front() : nullptr;
}
}  // namespace

DS_FIELDS(CurrentLevelIndicator) {
  r.Doc("The hub's planet with one boss figure per chapter; beaten chapters are marked.");
  r.Field("planetTransform", &CurrentLevelIndicator::planetTransform).Required().Doc("where the planet is placed");
  r.Field("miniBossesTransforms", &CurrentLevelIndicator::miniBossesTransforms)
      .Doc("one marker per chapter, each with a SpriteRenderer");
}

void CurrentLevelIndicator::OnCreate() { Instance = this; }

void CurrentLevelIndicator::OnStart() {
  SpawnPlanetAndMiniBosses();
  CheckWhichBossDead();
}

void CurrentLevelIndicator::SpawnPlanetAndMiniBosses() {
  const LevelInfo* info = FirstEntry();
  if (!info) {
    log().Warning("CurrentLevelIndicator: no LevelDataKeeper with a level entry; no planet is shown");
    return;
  }
  if (engine::GameObject* anchor = planetTransform.Get(); anchor && info->planetPrefab) {
    if (engine::GameObject* planet = info->planetPrefab->Instantiate(scene(), &anchor->transform())) {
      // The planet is a child of the anchor, so a zero local position puts it exactly on the
      // anchor.
      planet->transform().SetLocalPosition(engine::Vec3(0.0f));
    }
  }
  if (miniBossesTransforms.size() < info->miniBosses.size()) {
    log().Error("CurrentLevelIndicator: " + std::to_string(miniBossesTransforms.size()) + " chapter markers for " +
                std::to_string(info->miniBosses.size()) +
                " chapters; miniBossesTransforms needs one per miniBosses entry");
  }
  spawnedMiniBosses.clear();
  // The loop runs over markers, not bosses. With five markers and three bosses, markers 3 and 4
  // get no figure, and the bound check keeps the lookup inside miniBosses.
  for (size_t i = 0; i < miniBossesTransforms.size(); ++i) {
    engine::GameObject* marker = miniBossesTransforms[i].Get();
    const engine::Template* figure = i < info->miniBosses.size() ? info->miniBosses[i] : nullptr;
    if (!marker || !figure) {
      // The empty entry keeps later figures at their chapter's index; skipping it would make the
      // wrong boss fall.
      spawnedMiniBosses.emplace_back();
      continue;
    }
    engine::GameObject* made = figure->Instantiate(scene(), &marker->transform());
    auto* controller = made ? made->GetComponent<MiniBossController>() : nullptr;
    if (made && !controller) {
      log().Warning("CurrentLevelIndicator: boss figure " + std::to_string(i) + " has no MiniBossController");
    }
    spawnedMiniBosses.emplace_back(controller);
  }
}

void CurrentLevelIndicator::CheckWhichBossDead() {
  LevelInfo* info = FirstEntry();
  if (!info) return;
  // The keeper can be used unchecked here because FirstEntry has just reached an entry through it.
  // The call also writes the stored chapter into the record, so the display and the record agree.
  const int chapter = SyncChapterFromStorage(engine().settings(), LevelDataKeeper::Instance->LevelDatas());
  // Chapters below the stored one count as beaten. With four markers and stored chapter 2, figures
  // 0 and 1 fall, their markers turn red and marker 2 turns green.
  for (int i = 0; i < chapter && i < static_cast<int>(spawnedMiniBosses.size()); ++i) {
    if (MiniBossController* figure = spawnedMiniBosses[static_cast<size_t>(i)].Get()) figure->BossDead();
    // The marker is coloured even when its figure is missing.
    ColourMarker(static_cast<size_t>(i), kBeaten);
  }
  // With four markers, a stored chapter of 4 turns all of them red, finds no current one and ends
  // in the error below.
  if (chapter >= 0 && chapter < static_cast<int>(miniBossesTransforms.size())) {
    ColourMarker(static_cast<size_t>(chapter), kCurrent);
  } else {
    log().Error("CurrentLevelIndicator: the stored \"CurrentChapter\" " + std::to_string(chapter) +
                " has no chapter marker (there are " + std::to_string(miniBossesTransforms.size()) + ")");
  }
}

void CurrentLevelIndicator::ColourMarker(size_t index, engine::Color colour) {
  engine::GameObject* marker = index < miniBossesTransforms.size() ? miniBossesTransforms[index].Get() : nullptr;
  // The picture lies on the marker or below it (a figure standing on the marker has none).
  auto* picture = marker ? marker->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
  if (picture) picture->color = colour;
}

}  // namespace game
