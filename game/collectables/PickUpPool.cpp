#include "game/collectables/PickUpPool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/collectables/CollectableItem.h"

namespace game {

DS_FIELDS(PickUpPool) {
  r.Doc("Keeps dropped pick-ups for reuse: collected or lost items come back instead of being destroyed.");
  r.Field("prefabs", &PickUpPool::prefabs).Doc("pick-up templates made when the pool starts");
  r.Field("poolSize", &PickUpPool::poolSize).Min(0).Doc("copies of each template made at start");
}

void PickUpPool::OnCreate() { Instance = this; }

void PickUpPool::OnStart() {
  kinds_.reserve(prefabs.size() + 8);
  for (const engine::Template* prefab : prefabs) {
    if (!prefab) continue;
    Kind& kind = KindOf(*prefab);
    kind.free.Reserve(static_cast<size_t>(poolSize) * 2);
    for (int i = 0; i < poolSize; ++i) {
      if (engine::GameObject* item = Make(kind)) kind.free.Push(item);
    }
  }
}

engine::GameObject* PickUpPool::Spawn(const engine::Template& prefab, engine::Vec3 position, engine::Quat rotation) {
  Kind& kind = KindOf(prefab);
  while (!kind.free.Empty() && !kind.free.Front().Get()) kind.free.Pop();
  engine::GameObject* item = kind.free.Empty() ? Make(kind) : kind.free.Pop().Get();
  if (!item) return nullptr;
  CollectableItem* pickUp = item->GetComponent<CollectableItem>();
  if (pickUp) pickUp->PrepareForReuse();
  item->transform().SetPositionAndRotation(position, rotation);
  item->SetActive(true);
  if (pickUp) pickUp->Dropped();
  return item;
}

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

engine::GameObject* PickUpPool::Make(Kind& kind) {
  engine::GameObject* item = kind.prefab->Instantiate(scene(), &transform());
  if (!item) return nullptr;
  CollectableItem* pickUp = item->GetComponent<CollectableItem>();
  if (!pickUp) {
    log().Warning("PickUpPool: template \"" + kind.prefab->Name() + "\" has no pick-up on its root; it is not kept");
    scene().Destroy(item);
    return nullptr;
  }
  ++kind.made;
  pickUp->SetPool(this, kind.prefab);
  item->SetActive(false);
  return item;
}

}  // namespace game
