/*
 * Resets position in world space but rotation relative to the parent, so a turned parent still
 * turns the object.
 */
#include "game/flow/EventManager.h"

#include "engine/core/Transform.h"

namespace game {

void EventManager::ResetTransform(engine::Transform& transform) {
  transform.SetPosition(engine::Vec3(0.0f));
  transform.SetLocalRotation(engine::kIdentity);
}

}  // namespace game
