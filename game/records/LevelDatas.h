#pragma once
// The level data record: for the game's level entry, the scene to load, the chapters' level layouts
// and environments, and the chapters' bosses as the main menu shows them.

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// A designer template: an object tree that is copied into the scene.
using LevelTemplate = const engine::GameObject*;

struct LevelInfo {
  // The scene the main menu loads to play this level.
  std::string sceneName;
  LevelTemplate planetPrefab = nullptr;
  // The chapter in force; the main menu sets it from the stored "CurrentChapter".
  int currentChapter = 0;
  // One menu figure per chapter; its length is the number of chapters.
  std::vector<LevelTemplate> miniBosses;
  // One level layout per chapter.
  std::vector<LevelTemplate> levelPrefabs;
  // One environment per chapter.
  std::vector<LevelTemplate> levelEnvironments;
};

struct LevelDatas {
  std::vector<LevelInfo> levelInfos;
  // Which entry is the selected level.
  int currentLevelIndex = 0;

  // The entry at currentLevelIndex, or nullptr (with nothing logged) when there is none.
  const LevelInfo* Selected() const;
  LevelInfo* Selected();
};

}  // namespace game
