#include "game/GameModule.h"

#include "game/flow/FlowTypes.h"
#include "game/tutorial/TutorialTypes.h"

namespace game {

void RegisterGameTypes() {
  flow::RegisterTypes();
  tutorial::RegisterTypes();
}

}  // namespace game
