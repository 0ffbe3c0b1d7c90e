/*
 * Adds the same angle on every update, so 6 degrees at 60 updates per second is one turn per
 * second.
 */
#include "game/player/DronePropellar.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

DS_FIELDS(DronePropellar) { r.Field("rotateSpeed", &DronePropellar::rotateSpeed).Doc("degrees per frame"); }

void DronePropellar::OnUpdate() { transform().Rotate(engine::kUp, rotateSpeed); }

}  // namespace game
