/*
 * Looks up the colour adjustments on the profile object once, at start, and overwrites their post
 * exposure with a fixed value. It is not written again here, so a later change by other code
 * stays.
 */
#include "game/utility/ExposureController.h"

#include "engine/content/Registry.h"
#include "engine/core/render/Renderers.h"

namespace game {

DS_FIELDS(ExposureController) {
  r.Doc("Sets the post exposure of the scene's post-processing profile to 0.2 when it starts.");
  r.Field("profile", &ExposureController::profile).Required().Doc("the object carrying the profile's ColorAdjustments");
}

void ExposureController::OnStart() {
  if (engine::GameObject* p = profile.Get()) colorAdjustments = p->GetComponent<engine::ColorAdjustments>();
  if (engine::ColorAdjustments* adjustments = colorAdjustments.Get()) adjustments->postExposure = kPostExposure;
}

}  // namespace game
