#include "game/flow/LevelGenerator.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"
#include "game/flow/StoredValues.h"
#include "game/records/LevelDatas.h"

namespace game {

namespace {

// The chapter's entry of a per-chapter list, or nullptr after logging the content error.
const engine::Template* ChapterEntry(const engine::Component& self, const std::vector<const engine::Template*>& list,
                                     int chapter, const char* listName) {
  if (chapter >= 0 && chapter < static_cast<int>(list.size()) && list[static_cast<size_t>(chapter)]) {
    return list[static_cast<size_t>(chapter)];
  }
  self.log().Error("LevelGenerator: the level data has no " + std::string(listName) + " entry for chapter " +
                   std::to_string(chapter) + " (it lists " + std::to_string(list.size()) +
                   "); every per-chapter list needs an entry for each chapter of miniBosses");
  return nullptr;
}

}  // namespace

DS_FIELDS(LevelGenerator) { r.Field("levelData", &LevelGenerator::levelData).Required(); }

void LevelGenerator::OnCreate() { Instance = this; }

void LevelGenerator::OnStart() {
  currentChapterIndex = StoredValues::CurrentChapter.Read(engine().settings());
  if (!levelData || levelData->levelInfos.empty()) {
    log().Warning("LevelGenerator: no level data with a level entry; the chapter's level was not built");
    return;
  }
  // The layout and the environment always come from the first entry.
  const LevelInfo& info = levelData->levelInfos.front();
  // A stored chapter past the level data (a damaged file, or a record with fewer chapters than
  // the one that stored it) would build a level without a layout: the first chapter is played.
  const LevelInfo* selected = levelData->Selected();
  const int chapters = static_cast<int>((selected ? *selected : info).miniBosses.size());
  if (currentChapterIndex < 0 || (chapters > 0 && currentChapterIndex >= chapters)) {
    log().Error("LevelGenerator: the stored \"CurrentChapter\" " + std::to_string(currentChapterIndex) +
                " is not a chapter of the level data (it has " + std::to_string(chapters) +
                "); chapter 0 is played and stored");
    currentChapterIndex = 0;
    StoredValues::CurrentChapter.Write(engine().settings(), 0);
  }
  // The boss comes from the record's chapter, the layout from the stored one: a level started
  // without the menu (which sets the record) plays the same chapter in both.
  if (LevelInfo* entry = levelData->Selected()) entry->currentChapter = currentChapterIndex;
  if (auto* environment = ChapterEntry(*this, info.levelEnvironments, currentChapterIndex, "levelEnvironments")) {
    environment->Instantiate(scene());
  }
  if (auto* layout = ChapterEntry(*this, info.levelPrefabs, currentChapterIndex, "levelPrefabs")) {
    layout->Instantiate(scene(), engine::Vec3(0.0f), engine::kIdentity);
    // The navigation mesh was built when the scene loaded; carve the layout's obstacles into it.
    if (auto* navigation = engine().GetSystem<engine::Navigation>()) navigation->BuildFromScene();
  }
}

int LevelGenerator::GetCurrentChapterIndex() const {
  const LevelInfo* selected = levelData ? levelData->Selected() : nullptr;
  if (!selected) {
    log().Warning("LevelGenerator: no selected level entry in the level data; chapter 0 is used");
    return 0;
  }
  return selected->currentChapter;
}

void LevelGenerator::UpdateLevelData() {
  const LevelInfo* selected = levelData ? levelData->Selected() : nullptr;
  if (!selected) {
    log().Warning("LevelGenerator: no selected level entry in the level data; the chapter was not advanced");
    return;
  }
  const int chapterCount = static_cast<int>(selected->miniBosses.size());
  const int next = currentChapterIndex + 1 < chapterCount ? currentChapterIndex + 1 : 0;
  StoredValues::CurrentChapter.Write(engine().settings(), next);
}

}  // namespace game
