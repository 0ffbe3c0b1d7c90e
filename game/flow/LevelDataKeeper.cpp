/*
 * Publishes itself through Instance on creation, so that the start button can ask it for the scene
 * to load.
 */
#include "game/flow/LevelDataKeeper.h"

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "game/records/LevelDatas.h"

namespace game {

DS_FIELDS(LevelDataKeeper) { r.Field("levelDatas", &LevelDataKeeper::levelDatas).Required(); }

void LevelDataKeeper::OnCreate() { Instance = this; }

std::string LevelDataKeeper::GetSelectedSceneName() const {
  // A missing record and a record without a selection both end in the warning below.
  const LevelInfo* selected = levelDatas ? levelDatas->Selected() : nullptr;
  if (!selected) {
    log().Warning("LevelDataKeeper: no selected level entry in the level data");
    return {};
  }
  return selected->sceneName;
}

}  // namespace game
