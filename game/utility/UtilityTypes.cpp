/*
 * Enters the five utility components in the engine's shared type registry with one call.
 * MardekUtility is not among them because it is no component, just a holder for a static function.
 */
#include "game/utility/UtilityTypes.h"

#include "engine/content/Registry.h"
#include "game/utility/AutoDestroyAfterXSec.h"
#include "game/utility/ExposureController.h"
#include "game/utility/FloatingObject.h"
#include "game/utility/Lerper.h"
#include "game/utility/MaterialOffsetAnimator.h"

namespace game::utility {

void RegisterTypes() {
  auto& r = engine::Types();
  r.RegisterComponent<AutoDestroyAfterXSec>();
  r.RegisterComponent<Lerper>();
  r.RegisterComponent<FloatingObject>();
  r.RegisterComponent<MaterialOffsetAnimator>();
  r.RegisterComponent<ExposureController>();
}

}  // namespace game::utility
