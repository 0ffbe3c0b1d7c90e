/*
 * Marks the component's object as persistent in its scene on start.
 */
#include "game/flow/DontDestroy.h"

#include "engine/core/Scene.h"

namespace game {

void DontDestroy::OnStart() { scene().MarkPersistent(gameObject()); }

}  // namespace game
