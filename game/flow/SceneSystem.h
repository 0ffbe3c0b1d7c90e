#pragma once
// Chains the start-up scenes (logo -> loading -> the rotation's scene) and picks the next scene
// to load from the stored level number and whether the tutorial has been played.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/SceneTypes.h"

namespace game {

class SceneSystem : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<SceneSystem>& r);

  SceneTypes sceneType = SceneTypes::None;
  // Level changes go through the delayed background load.
  bool interstitialLoadingScene = false;
  // The scene to load is always build index 2.
  bool singleSceneGame = false;
  // 0..1, the background load's progress while it runs.
  float loadingProgress = 0.0f;

  // The first live scene system.
  static inline engine::Ref<SceneSystem> instance;

  void OnCreate() override;
  void OnStart() override;

  void SceneLoader();
  engine::Routine LoadLoadingScene();
  engine::Routine LoadGameScene();
  int SceneToLoad() const;
  void LoadLevel();
  void SceneEndSceneSystem();
  void RestartGame();
  // Listens (true) to OnSceneEnd while enabled, or stops listening (false).
  void SetEvents(bool enable);
};

}  // namespace game
