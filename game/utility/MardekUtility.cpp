/*
 * Passes the callback on by move to the game manager's Invoke, so nothing is kept here between
 * calls.
 */
#include "game/utility/MardekUtility.h"

#include <utility>

#include "game/flow/GameManager.h"

namespace game {

void MardekUtility::FunctionDelayer(engine::Callback funtionToDelay, float delayDuration) {
  GameManager* manager = GameManager::instance.Get();
  if (!manager) return;
  manager->Invoke(std::move(funtionToDelay), delayDuration);
}

}  // namespace game
