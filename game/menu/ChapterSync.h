#pragma once
// The record's in-memory chapter (which boss a level meets) set from the stored "CurrentChapter"
// (which layout it builds), so both name the same chapter.

namespace engine {
class Settings;
}

namespace game {

struct LevelDatas;

// Sets currentChapter of the first and the selected level entry to the stored chapter and returns
// it; -1 when there is no record or entry.
int SyncChapterFromStorage(engine::Settings& settings, LevelDatas* levelDatas);

}  // namespace game
