/*
 * Tracks the result of a level through the event hub: handlers are attached on creation, the start
 * announces the game, and the win and lose events then set didWin.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Engine.h"
#include "game/flow/EventManager.h"

namespace game {

namespace {
constexpr int kTargetFrameRate = 60;
}

void GameManager::OnCreate() {
  if (!instance) instance = this;
  engine().time().SetTargetFrameRate(kTargetFrameRate);
  EventSetter(true);
}

void GameManager::OnStart() {
  // Cleared before the event is raised, so listeners to OnGameStart do not see an old win.
  didWin = false;
  EventManager::GameStartEvent();
}

void GameManager::WinGameManager() { didWin = true; }

void GameManager::LoseGameManager() { didWin = false; }

void GameManager::EventSetter(bool enable) {
  if (enable) {
    Listen(EventManager::OnWin, engine::Handler<>::Of<&GameManager::WinGameManager>(this));
    Listen(EventManager::OnLose, engine::Handler<>::Of<&GameManager::LoseGameManager>(this));
  } else {
    StopListening(EventManager::OnWin);
    StopListening(EventManager::OnLose);
  }
}

}  // namespace game
