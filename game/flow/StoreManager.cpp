/*
 * Hands its own transform to the event manager's reset helper on every update.
 */
#include "game/flow/StoreManager.h"

#include "game/flow/EventManager.h"

namespace game {

void StoreManager::OnUpdate() { EventManager::ResetTransform(transform()); }

}  // namespace game
