/*
 * Registers the stats record and the two components with the shared type registry in one call, so
 * that content can refer to them.
 */
#include "game/player/PlayerStatsTypes.h"

#include "engine/content/Registry.h"
#include "game/player/PlayerCollector.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"

namespace game::player {

void RegisterStatsTypes() {
  auto& r = engine::Types();
  r.RegisterRecord<PlayerStatsScriptable>();
  r.RegisterComponent<PlayerController>();
  r.RegisterComponent<PlayerCollector>();
}

}  // namespace game::player
