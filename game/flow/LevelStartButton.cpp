/*
 * Turns a click into a scene load: OnUiCall maps the operation's name to StartSelectedLevel, which
 * asks the current LevelDataKeeper for the scene name.
 */
#include "game/flow/LevelStartButton.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/flow/LevelDataKeeper.h"

namespace game {

void LevelStartButton::StartSelectedLevel() {
  LevelDataKeeper* keeper = LevelDataKeeper::Instance.Get();
  if (!keeper) {
    log().Warning("LevelStartButton: no LevelDataKeeper in the scene; no level was started");
    return;
  }
  const std::string sceneName = keeper->GetSelectedSceneName();
  // An empty name means no scene to load; the keeper has already logged a warning if no entry was
  // selected.
  if (!sceneName.empty()) engine().scenes().LoadScene(sceneName);
}

bool LevelStartButton::OnUiCall(std::string_view operation, std::string_view argument) {
  return engine::CallUiOperation(this, operation, argument,
                                 {{"StartSelectedLevel", &LevelStartButton::StartSelectedLevel}});
}

}  // namespace game
