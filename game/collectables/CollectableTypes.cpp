#include "game/collectables/CollectableTypes.h"

#include "engine/content/Registry.h"
#include "game/collectables/CoinItem.h"
#include "game/collectables/CoinManager.h"
#include "game/collectables/ElectricBallShowcase.h"
#include "game/collectables/XPItem.h"

namespace game::collectables {

void RegisterTypes() {
  auto& r = engine::Types();
  r.RegisterComponent<CoinItem>();
  r.RegisterComponent<XPItem>();
  r.RegisterComponent<ElectricBallShowcase>();
  r.RegisterComponent<CoinManager>();
}

}  // namespace game::collectables
