/*
 * Turns the scene start and scene end events into log lines that carry the stored level number.
 * The listeners are attached on creation; at scene end the game manager's win flag picks the win
 * or the fail line. The start, win and fail lines share one helper, which reads the level at the
 * moment of writing and gives up with a warning when there is no preference manager.
 */
#include "game/flow/SDKManager.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PreferenceManager.h"

namespace game {

void SDKManager::OnCreate() {
  if (!instance) instance = this;
  SetEvents(true);
}

void SDKManager::SceneStartSDKManager() { LogLevelLine("Event Debug Level Start Level_"); }

void SDKManager::SceneEndSDKManager() {
  GameManager* gameManager = GameManager::instance.Get();
  if (!gameManager) log().Warning("SDKManager: no GameManager in the scene; the level is logged as failed");
  // A missing game manager takes the fail branch too, so a scene end leads to exactly one of the
  // two calls.
  if (gameManager && gameManager->didWin) {
    WinSDKManager();
  } else {
    FailSDKManager();
  }
}

void SDKManager::WinSDKManager() { LogLevelLine("Event Debug Level Win Level_"); }

void SDKManager::FailSDKManager() { LogLevelLine("Event Debug Level Fail Level_"); }

void SDKManager::TestFunction(std::string_view text) { log().Info(text); }

void SDKManager::SetEvents(bool enable) {
  if (enable) {
    Listen(EventManager::OnSceneStart, engine::Handler<>::Of<&SDKManager::SceneStartSDKManager>(this));
    Listen(EventManager::OnSceneEnd, engine::Handler<>::Of<&SDKManager::SceneEndSDKManager>(this));
  } else {
    StopListening(EventManager::OnSceneStart);
    StopListening(EventManager::OnSceneEnd);
  }
}

void SDKManager::LogLevelLine(std::string_view prefix) {
  PreferenceManager* preferences = PreferenceManager::instance.Get();
  if (!preferences) {
    log().Warning("SDKManager: no PreferenceManager in the scene; the level line was not written");
    return;
  }
  log().Info(std::string(prefix) + engine::FormatPadded(preferences->CurrentLevel(), 3));
}

}  // namespace game
