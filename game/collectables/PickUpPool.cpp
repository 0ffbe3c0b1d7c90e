/*
 * Recycles pick-ups through one free queue per template. OnStart fills the queues, Spawn takes a
 * free item or makes one, and Return switches the item off and queues it again under the template
 * it remembers. That link is set in Make through SetPool, so Return can find the right queue from
 * the item alone. The queues hold Refs, so an item destroyed elsewhere shows up as null and is
 * skipped.
 */
#include "game/collectables/PickUpPool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/collectables/CollectableItem.h"

namespace game {

DS_FIELDS(PickUpPoolEntry) {
  r.Field("prefab", &PickUpPoolEntry::prefab).Required().Doc("a pick-up template");
  r.Field("poolSize", &PickUpPoolEntry::poolSize).Range(0, 1000).Doc("copies made when the pool starts");
}

DS_FIELDS(PickUpPool) {
  r.Doc("Keeps dropped pick-ups for reuse: collected or lost items come back instead of being destroyed.");
  r.Field("prefabs", &PickUpPool::prefabs).Doc("pick-up templates made when the pool starts, with their counts");
}

void PickUpPool::OnCreate() { Instance = this; }

void PickUpPool::OnStart() {
  // The spare room lets templates first seen in play be added without moving the list at once.
  kinds_.reserve(prefabs.size() + 8);
  // All of them live at once for a moment (no physics step runs in between): the physics' lists
  // of bodies then already hold as many as can lie in the arena together, so drops in play do not
  // grow them.
  std::vector<engine::GameObject*> made;
  for (const PickUpPoolEntry& entry : prefabs) {
    if (!entry.prefab) continue;
    Kind& kind = KindOf(*entry.prefab);
    // Asks for twice the starting count, so a poolSize of 10 leaves room for 10 extra copies made
    // in play to come back.
    kind.free.Reserve(static_cast<size_t>(entry.poolSize) * 2);
    for (int i = 0; i < entry.poolSize; ++i) {
      if (engine::GameObject* item = Make(kind, false)) {
        kind.free.Push(item);
        made.push_back(item);
      }
    }
  }
  for (engine::GameObject* item : made) item->SetActive(false);
}

engine::GameObject* PickUpPool::Spawn(const engine::Template& prefab, engine::Vec3 position, engine::Quat rotation) {
  Kind& kind = KindOf(prefab);
  while (!kind.free.Empty() && !kind.free.Front().Get()) kind.free.Pop();
  // Destroyed items at the front were dropped just above, so what is popped here is alive; Make
  // runs only when nothing usable is left.
  engine::GameObject* item = kind.free.Empty() ? Make(kind) : kind.free.Pop().Get();
  if (!item) return nullptr;
  CollectableItem* pickUp = item->GetComponent<CollectableItem>();
  // The state is reset while the item is still switched off and not yet placed; Dropped follows
  // activation, so it acts on a live item at its final position.
  if (pickUp) pickUp->PrepareForReuse();
  item->transform().SetPositionAndRotation(position, rotation);
  item->SetActive(true);
  if (pickUp) pickUp->Dropped();
  return item;
}

// Call this once per drop, as it does not check whether the item is already queued. An item
// without a pick-up, or whose template has no entry here, stays switched off under the pool but is
// not reused.
void PickUpPool::Return(engine::GameObject& item) {
  item.SetActive(false);
  item.transform().SetParent(&transform(), true);
  CollectableItem* pickUp = item.GetComponent<CollectableItem>();
  if (!pickUp) return;
  for (Kind& kind : kinds_) {
    if (kind.prefab == pickUp->PoolTemplate()) {
      kind.free.Push(&item);
      return;
    }
  }
}

int PickUpPool::Made(const engine::Template& prefab) const {
  const Kind* kind = FindKind(prefab);
  return kind ? kind->made : 0;
}

int PickUpPool::Free(const engine::Template& prefab) const {
  const Kind* kind = FindKind(prefab);
  return kind ? static_cast<int>(kind->free.Size()) : 0;
}

// Templates are matched by address, not by name. The reference points into kinds_, so do not hold
// it across another KindOf call that may add an entry.
PickUpPool::Kind& PickUpPool::KindOf(const engine::Template& prefab) {
  for (Kind& kind : kinds_) {
    if (kind.prefab == &prefab) return kind;
  }
  kinds_.push_back(Kind{});
  kinds_.back().prefab = &prefab;
  return kinds_.back();
}

const PickUpPool::Kind* PickUpPool::FindKind(const engine::Template& prefab) const {
  for (const Kind& kind : kinds_) {
    if (kind.prefab == &prefab) return &kind;
  }
  return nullptr;
}

engine::GameObject* PickUpPool::Make(Kind& kind, bool switchOff) {
  engine::GameObject* item = kind.prefab->Instantiate(scene(), &transform());
  if (!item) return nullptr;
  CollectableItem* pickUp = item->GetComponent<CollectableItem>();
  if (!pickUp) {
    log().Warning("PickUpPool: template \"" + kind.prefab->Name() + "\" has no pick-up on its root; it is not kept");
    scene().Destroy(item);
    return nullptr;
  }
  // Counted only after the pick-up check, so a rejected template leaves Made at 0.
  ++kind.made;
  pickUp->SetPool(this, kind.prefab);
  if (switchOff) item->SetActive(false);
  return item;
}

}  // namespace game
