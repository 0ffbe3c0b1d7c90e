#include "game/tutorial/TutorialTypes.h"

#include "engine/content/Registry.h"
#include "game/tutorial/TutorialMovement.h"

namespace game::tutorial {

void RegisterTypes() { engine::Types().RegisterComponent<TutorialMovement>(); }

}  // namespace game::tutorial
