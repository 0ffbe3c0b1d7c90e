#pragma once
// The game session of one scene: whether the current level has been won. Its start raises
// OnGameStart, which starts the level clock and shows the in-game HUD.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class GameManager : public engine::Component {
 public:
  // Starts after the managers that subscribe to OnGameStart when they start (LevelManager, the HUD).
  static constexpr int kStartPriority = 100;

  // The first live game manager; an instance removed by a scene load reads as absent.
  static inline engine::Ref<GameManager> instance;

  bool didWin = false;

  void OnCreate() override;
  void OnStart() override;

  void WinGameManager();
  void LoseGameManager();
  // Listens (true) to OnWin and OnLose while enabled, or stops listening (false).
  void EventSetter(bool enable);
};

}  // namespace game
