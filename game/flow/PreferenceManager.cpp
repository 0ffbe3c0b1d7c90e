/*
 * Passes the level number straight through to the engine's settings on each call, so this class
 * keeps no copy that could go stale.
 */
#include "game/flow/PreferenceManager.h"

#include "engine/core/Engine.h"
#include "game/flow/StoredValues.h"

namespace game {

void PreferenceManager::OnCreate() {
  if (!instance) instance = this;
}

int PreferenceManager::CurrentLevel() const { return StoredValues::CurrentLevel.Read(engine().settings()); }

void PreferenceManager::SetCurrentLevel(int targetValue) {
  StoredValues::CurrentLevel.Write(engine().settings(), targetValue);
}

}  // namespace game
