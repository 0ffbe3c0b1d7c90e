/*
 * Lets boss code drive the strip through a plain Component pointer. Reset and follow ignore null;
 * anything else must come from FindAimStrip, as it is cast back without a type test.
 */
#include "game/bosses/BossAimStrip.h"

#include "engine/core/GameObject.h"
#include "game/arena/DynamicRectangleMeshGenerator.h"

namespace game::bosses {

engine::Component* FindAimStrip(engine::GameObject& aimIndicator) {
  return aimIndicator.GetComponentInChildren<DynamicRectangleMeshGenerator>(true);
}

void ResetAimStrip(engine::Component* strip) {
  if (strip) static_cast<DynamicRectangleMeshGenerator*>(strip)->ResetEnPointPosition();
}

void SetAimStripFollowing(engine::Component* strip, bool follow) {
  if (strip) static_cast<DynamicRectangleMeshGenerator*>(strip)->updateAimIndicator = follow;
}

}  // namespace game::bosses
