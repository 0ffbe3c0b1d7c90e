#include "game/menu/ChapterSync.h"

#include "game/flow/StoredValues.h"
#include "game/records/LevelDatas.h"

namespace game {

int SyncChapterFromStorage(engine::Settings& settings, LevelDatas* levelDatas) {
  if (!levelDatas || levelDatas->levelInfos.empty()) return -1;
  const int chapter = StoredValues::CurrentChapter.Read(settings);
  // The menu reads the first entry, the level the selected one; with one entry they are the same.
  levelDatas->levelInfos.front().currentChapter = chapter;
  if (LevelInfo* selected = levelDatas->Selected()) selected->currentChapter = chapter;
  return chapter;
}

}  // namespace game
