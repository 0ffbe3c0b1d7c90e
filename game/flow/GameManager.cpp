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
}

void GameManager::OnEnable() { EventSetter(true); }

void GameManager::OnStart() {
  didWin = false;
  EventManager::GameStartEvent();
}

void GameManager::OnDisable() { EventSetter(false); }

void GameManager::WinGameManager() { didWin = true; }

void GameManager::LoseGameManager() { didWin = false; }

void GameManager::EventSetter(bool enable) {
  auto win = engine::Handler<>::Of<&GameManager::WinGameManager>(this);
  auto lose = engine::Handler<>::Of<&GameManager::LoseGameManager>(this);
  if (enable) {
    EventManager::OnWin.Subscribe(win);
    EventManager::OnLose.Subscribe(lose);
  } else {
    EventManager::OnWin.Unsubscribe(win);
    EventManager::OnLose.Unsubscribe(lose);
  }
}

}  // namespace game
