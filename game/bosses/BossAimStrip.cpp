#include "game/bosses/BossAimStrip.h"

#include "engine/core/GameObject.h"

#if __has_include("game/arena/DynamicRectangleMeshGenerator.h")
#include "game/arena/DynamicRectangleMeshGenerator.h"
#define DS_BOSS_AIM_STRIP 1
#endif

namespace game::bosses {

#ifdef DS_BOSS_AIM_STRIP

engine::Component* FindAimStrip(engine::GameObject& aimIndicator) {
  return aimIndicator.GetComponentInChildren<DynamicRectangleMeshGenerator>(true);
}

void ResetAimStrip(engine::Component* strip) {
  if (strip) static_cast<DynamicRectangleMeshGenerator*>(strip)->ResetEnPointPosition();
}

void SetAimStripFollowing(engine::Component* strip, bool follow) {
  if (strip) static_cast<DynamicRectangleMeshGenerator*>(strip)->updateAimIndicator = follow;
}

#else

engine::Component* FindAimStrip(engine::GameObject&) { return nullptr; }
void ResetAimStrip(engine::Component*) {}
void SetAimStripFollowing(engine::Component*, bool) {}

#endif

}  // namespace game::bosses
