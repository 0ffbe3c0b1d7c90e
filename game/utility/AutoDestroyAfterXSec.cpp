/*
 * Hands the object's removal to the scene once, at start, with the delay; no timer is kept or
 * counted here.
 */
#include "game/utility/AutoDestroyAfterXSec.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {

DS_FIELDS(AutoDestroyAfterXSec) {
  r.Doc("Destroys its object a set time after it starts.");
  r.Field("time", &AutoDestroyAfterXSec::time).Min(0).Doc("seconds");
  r.Field("notChangeTheParent", &AutoDestroyAfterXSec::notChangeTheParent)
      .Doc("true: stays under its parent; false: becomes a top-level object where it is");
}

void AutoDestroyAfterXSec::OnStart() {
  // The second argument keeps the world pose, so the object does not jump when its parent's offset
  // drops out.
  if (!notChangeTheParent) transform().SetParent(nullptr, true);
  scene().Destroy(&gameObject(), time);
}

}  // namespace game
