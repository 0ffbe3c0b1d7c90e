#include "game/player/PlayerCollector.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"

namespace game {

DS_FIELDS(PlayerCollector) {
  r.Doc("Collects the pick-ups (colliders tagged \"Gem\") the character touches.");
  r.Field("collectibleItemParent", &PlayerCollector::collectibleItemParent)
      .Doc("where pick-ups are placed when created (inside the collectables' controller)");
}

void PlayerCollector::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Gem")) return;
  // The touched pick-up's CollectItem() is called here once the pick-ups exist.
}

}  // namespace game
