/*
 * Enters the tutorial's five component types in the engine's shared type registry with one call. A
 * further tutorial component needs its own line here to be registered with them.
 */
#include "game/tutorial/TutorialTypes.h"

#include "engine/content/Registry.h"
#include "game/tutorial/ExtractPointTrigger.h"
#include "game/tutorial/TeslaTutorial.h"
#include "game/tutorial/TutorialDrone.h"
#include "game/tutorial/TutorialEnemy.h"
#include "game/tutorial/TutorialMovement.h"

namespace game::tutorial {

void RegisterTypes() {
  auto& r = engine::Types();
  r.RegisterComponent<TutorialMovement>();
  r.RegisterComponent<TutorialDrone>();
  r.RegisterComponent<ExtractPointTrigger>();
  r.RegisterComponent<TeslaTutorial>();
  r.RegisterComponent<TutorialEnemy>();
}

}  // namespace game::tutorial
