/*
 * Describes the level record, checks that entry 0 can serve the chapters of the selected entry,
 * and resolves that selection. The check has to span two entries because the chapter count comes
 * from one and the layouts and environments from the other.
 */
#include "game/records/LevelDatas.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"

namespace game {

DS_FIELDS(LevelInfo) {
  r.Field("sceneName", &LevelInfo::sceneName)
      .SceneName()
      .Required()
      .Doc("the scene the main menu loads for this level");
  r.Field("planetPrefab", &LevelInfo::planetPrefab).Doc("the planet shown on the main menu");
  r.Field("currentChapter", &LevelInfo::currentChapter).Min(0).Max(999).Doc("the chapter in force (the menu sets it)");
  r.Field("miniBosses", &LevelInfo::miniBosses).Count(1).Doc("one menu figure per chapter: the chapter count");
  r.Field("levelPrefabs", &LevelInfo::levelPrefabs).Doc("one level layout per chapter, placed at the origin");
  r.Field("levelEnvironments", &LevelInfo::levelEnvironments)
      .Doc("one environment per chapter, placed where its template puts it");
}

DS_FIELDS(LevelDatas) {
  r.Doc("The level entries: scene to load, and per chapter a layout, an environment and a menu boss figure.");
  r.Field("levelInfos", &LevelDatas::levelInfos).Count(1);
  r.Field("currentLevelIndex", &LevelDatas::currentLevelIndex).Min(0).Doc("the selected entry");
  r.Check([](const LevelDatas& d, engine::CheckContext& ctx) {
    // Also catches an empty list with index 0, since 0 >= 0; front() below needs at least one
    // entry.
    if (d.currentLevelIndex >= static_cast<int>(d.levelInfos.size())) {
      ctx.Error("/currentLevelIndex", "must name an entry of levelInfos (it has " +
                                          std::to_string(d.levelInfos.size()) + ", got " +
                                          std::to_string(d.currentLevelIndex) + ")");
      return;
    }
    // Any chapter below the selected entry's chapter count can be stored, and entry 0 builds it.
    const size_t chapters = d.levelInfos[static_cast<size_t>(d.currentLevelIndex)].miniBosses.size();
    const LevelInfo& first = d.levelInfos.front();
    // Example: if the selected entry has 5 miniBosses and entry 0 has 3 layouts, the error names 5
    // needed and 3 found. Longer lists pass, but their surplus slots must name a template too.
    auto perChapter = [&](const std::vector<const engine::Template*>& list, const char* name) {
      if (list.size() < chapters) {
        ctx.Error(std::string("/levelInfos/0/") + name, "needs an entry for each of the " + std::to_string(chapters) +
                                                            " chapters of miniBosses (got " +
                                                            std::to_string(list.size()) + ")");
      }
      for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) ctx.Error(std::string("/levelInfos/0/") + name + "/" + std::to_string(i), "must name a template");
      }
    };
    perChapter(first.levelPrefabs, "levelPrefabs");
    perChapter(first.levelEnvironments, "levelEnvironments");
  });
}

const LevelInfo* LevelDatas::Selected() const {
  // The size is cast to int so that the comparison stays signed. With 2 entries, indexes 0 and 1
  // resolve, while -1 and 2 give nullptr.
  if (currentLevelIndex < 0 || currentLevelIndex >= static_cast<int>(levelInfos.size())) return nullptr;
  return &levelInfos[static_cast<size_t>(currentLevelIndex)];
}

// The cast to const selects the other overload; without it this method would call itself. Dropping
// const again is valid because this object is not const.
LevelInfo* LevelDatas::Selected() { return const_cast<LevelInfo*>(static_cast<const LevelDatas&>(*this).Selected()); }

}  // namespace game
