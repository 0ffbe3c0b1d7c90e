#include "game/GameModule.h"

#include "game/enemies/EnemyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/tutorial/TutorialTypes.h"

namespace game {

void RegisterGameTypes() {
  flow::RegisterTypes();
  enemies::RegisterTypes();
  player::RegisterTypes();
  tutorial::RegisterTypes();
}

}  // namespace game
