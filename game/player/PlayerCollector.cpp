/*
 * Filters trigger contacts by tag and leaves the effect of a pick-up to the item itself.
 */
#include "game/player/PlayerCollector.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/collectables/CollectableItem.h"

namespace game {

DS_FIELDS(PlayerCollector) {
  r.Doc("Collects the pick-ups (colliders tagged \"Gem\") the character touches.");
  r.Field("collectibleItemParent", &PlayerCollector::collectibleItemParent)
      .Doc("where pick-ups are placed when created (inside the collectables' controller)");
}

void PlayerCollector::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Gem")) return;
  // The search goes up from the collider's object, so the tagged collider may sit on a child of
  // the item. Without an item the touch does nothing.
  if (CollectableItem* item = other.gameObject().GetComponentInParent<CollectableItem>()) item->CollectItem();
}

}  // namespace game
