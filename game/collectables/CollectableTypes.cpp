/*
 * Enters this folder's components in the engine's type registry, in one call to RegisterTypes. The
 * pick-up kinds, the managers that serve them and the chest and showcase components are all listed
 * by hand, so a new component needs both its include and its line here.
 */
#include "game/collectables/CollectableTypes.h"

#include "engine/content/Registry.h"
#include "game/collectables/BulletItem.h"
#include "game/collectables/CoinItem.h"
#include "game/collectables/CoinManager.h"
#include "game/collectables/CollectableController.h"
#include "game/collectables/CollectableItemSpawner.h"
#include "game/collectables/DamageItem.h"
#include "game/collectables/DefenseItem.h"
#include "game/collectables/ElectricBallItem.h"
#include "game/collectables/ElectricBallShowcase.h"
#include "game/collectables/FireRateItem.h"
#include "game/collectables/HeartItem.h"
#include "game/collectables/MagnetItem.h"
#include "game/collectables/PickUpPool.h"
#include "game/collectables/RewardChest.h"
#include "game/collectables/WeaponCollectableController.h"
#include "game/collectables/XPItem.h"

namespace game::collectables {

void RegisterTypes() {
  // Bound by reference so that the registrations reach the registry itself and not a local copy.
  auto& r = engine::Types();
  // CollectableItem has no line of its own: it is the shared base, and a kind such as CoinItem
  // brings in its fields through r.Base in its own field description.
  r.RegisterComponent<CoinItem>();
  r.RegisterComponent<HeartItem>();
  r.RegisterComponent<DamageItem>();
  r.RegisterComponent<DefenseItem>();
  r.RegisterComponent<FireRateItem>();
  r.RegisterComponent<BulletItem>();
  r.RegisterComponent<ElectricBallItem>();
  r.RegisterComponent<MagnetItem>();
  r.RegisterComponent<XPItem>();
  r.RegisterComponent<ElectricBallShowcase>();
  r.RegisterComponent<CoinManager>();
  r.RegisterComponent<PickUpPool>();
  r.RegisterComponent<CollectableController>();
  r.RegisterComponent<CollectableItemSpawner>();
  r.RegisterComponent<RewardChest>();
  r.RegisterComponent<WeaponCollectableController>();
}

}  // namespace game::collectables
