#include "game/records/LevelDatas.h"

namespace game {

const LevelInfo* LevelDatas::Selected() const {
  if (currentLevelIndex < 0 || currentLevelIndex >= static_cast<int>(levelInfos.size())) return nullptr;
  return &levelInfos[static_cast<size_t>(currentLevelIndex)];
}

LevelInfo* LevelDatas::Selected() {
  return const_cast<LevelInfo*>(static_cast<const LevelDatas&>(*this).Selected());
}

}  // namespace game
