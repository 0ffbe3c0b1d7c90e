#pragma once
// The level data record: for the game's level entry, the scene to load, the chapters' level layouts
// and environments, and the chapters' bosses as the main menu shows them. The entry at
// currentLevelIndex gives the scene name, the chapter count and the chapter in force; the level's
// layout and environment (and the menu's chapter display) always come from entry 0.

#include <string>
#include <vector>

#include "engine/content/Record.h"

namespace engine {
class Template;
}

namespace game {

struct LevelInfo {
  static void DescribeFields(engine::TypeBuilder<LevelInfo>& r);

  // The scene the main menu loads to play this level.
  std::string sceneName;
  const engine::Template* planetPrefab = nullptr;
  // The chapter in force; the main menu sets it from the stored "CurrentChapter".
  int currentChapter = 0;
  // One menu figure per chapter; its length is the number of chapters.
  std::vector<const engine::Template*> miniBosses;
  // One level layout per chapter.
  std::vector<const engine::Template*> levelPrefabs;
  // One environment per chapter.
  std::vector<const engine::Template*> levelEnvironments;
};

struct LevelDatas : engine::Record {
  static void DescribeFields(engine::TypeBuilder<LevelDatas>& r);

  std::vector<LevelInfo> levelInfos;
  // Which entry is the selected level.
  int currentLevelIndex = 0;

  // The entry at currentLevelIndex, or nullptr when there is none.
  const LevelInfo* Selected() const;
  LevelInfo* Selected();
};

}  // namespace game
