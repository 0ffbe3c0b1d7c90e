#pragma once
// An enemy's hit marker and health bar: a flat marker sprite that pops up under the enemy for a
// moment when it is hit, and a two-layer bar shown only for a while after a hit. The main layer
// shows the health at once; the trailing layer keeps the health before the hit for a quiet moment
// and then drops to the new value.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

namespace game {

class SpriteScaler : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<SpriteScaler>& r);

  // How much the marker grows beyond its resting scale in each axis.
  float scaleAmount = 1.5f;
  // Seconds of the grow phase and of the shrink phase.
  float scaleDuration = 0.1f;
  // Seconds the marker and the bar stay visible after a hit.
  float showDuration = 0.5f;
  // The marker's resting scale, read when it starts.
  engine::Vec3 startScale{1.0f};
  // The marker sprite; default: the one on this object.
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  // The scale the marker shrinks back to.
  engine::Vec3 originalScale{1.0f};
  engine::Color originalColor{1.0f};
  // The health bar; hidden except after hits.
  engine::Ref<engine::GameObject> enemySlider;
  engine::Ref<engine::Image> firstFillImage;
  engine::Ref<engine::Image> secondFillImage;
  // Quiet seconds after the last hit before the trailing layer catches up.
  float secondImageFadeOutTime = 0.0f;
  float timerToFadeOut = 0.0f;
  bool startFadeOutTimer = false;
  bool startToFade = false;
  engine::Color secondImageOriginalColor{1.0f};

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

  // Both layers at the ratio (0..1).
  void SetEnemyHealthSlider(float enemyHealthRatio);
  // After a hit.
  void UpdateEnemySlider(float enemyHealthRatio);
  // The hit pop, and the bar shown for showDuration.
  void ScaleUpAndDown();
  // Back to the resting state.
  void ResetIndicator();

 private:
  engine::Routine ScaleRoutine(engine::Vec3 target, float duration);
  engine::Routine HideRoutine(float seconds);
  void SetSpriteEnabled(bool enabled);
  void ShowBar(bool shown);
  void RestoreTrailingLayer();

  engine::RoutineHandle scaleRoutine_;
};

}  // namespace game
