#pragma once
// The game's static event hub. Every gameplay object listens to the events it needs while it is
// enabled (from its creation or its start on: Component::Listen), so a scene load tears the whole
// web down and the next scene builds it again; the hub itself outlives scenes.
//
//   Listen(EventManager::OnWin, engine::Handler<>::Of<&GameManager::WinGameManager>(this));
//   EventManager::WinEvent();

#include "game/flow/OwnedEvent.h"

namespace engine {
class Transform;
}

namespace game {

class EventManager {
 public:
  EventManager() = delete;

  using GameEvent = OwnedEvent<EventManager>;

  static inline GameEvent OnSceneStart;
  static inline GameEvent OnGameStart;
  static inline GameEvent OnWin;
  static inline GameEvent OnLose;
  static inline GameEvent OnSceneEnd;
  static inline GameEvent Revive;
  static inline GameEvent OnCharacterLanded;
  static inline GameEvent OnWinEnd;

  static void SceneStartEvent() { OnSceneStart.Raise(); }
  static void GameStartEvent() { OnGameStart.Raise(); }
  static void WinEvent() { OnWin.Raise(); }
  static void LoseEvent() { OnLose.Raise(); }
  static void SceneEndEvent() { OnSceneEnd.Raise(); }
  static void ReviveEvent() { Revive.Raise(); }
  static void CharacterLanded() { OnCharacterLanded.Raise(); }
  static void FinishTheLevel() { OnWinEnd.Raise(); }

  // World position to the origin, local rotation to the identity.
  static void ResetTransform(engine::Transform& transform);
};

}  // namespace game
