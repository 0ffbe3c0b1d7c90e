/*
 * Copies the scene system's progress to the slider on each update, and skips the frame while
 * either of them is absent.
 */
#include "game/flow/LoadingProgressBar.h"

#include "engine/content/Fields.h"
#include "game/flow/SceneSystem.h"

namespace game {

DS_FIELDS(LoadingProgressBar) { r.Field("slider", &LoadingProgressBar::slider).Required(); }

void LoadingProgressBar::OnUpdate() {
  engine::Slider* bar = slider.Get();
  SceneSystem* system = SceneSystem::instance.Get();
  if (!bar || !system) return;
  bar->SetNormalizedValue(system->loadingProgress);
}

}  // namespace game
