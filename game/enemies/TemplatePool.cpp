/*
 * Objects circulate between the queue and the callers: Fill stocks the queue, Take and TakeFacing
 * hand objects out, and Give brings them back. Make is the one place that creates copies, and it
 * claims one unit of the budget shared by the pools before each. Fill also sets the template,
 * without which Make creates nothing.
 */
#include "game/enemies/TemplatePool.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/content/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/PoolBudget.h"

namespace game {

TemplatePool::~TemplatePool() { PoolBudget::Release(made_); }

engine::GameObject* TemplatePool::TakeFacing(engine::Component& owner, const engine::Transform& at) {
  engine::GameObject* object = Take(owner);
  if (!object) return nullptr;
  // Placed while still inactive, so the object does not become active at its old place.
  object->transform().SetPositionAndRotation(at.Position(), engine::LookRotation(at.Forward(), engine::kUp));
  object->SetActive(true);
  return object;
}

void TemplatePool::Fill(engine::Component& owner, const engine::Template* prefab, int count,
                        std::function<void(engine::GameObject&)> tellPool) {
  prefab_ = prefab;
  tellPool_ = std::move(tellPool);
  if (!prefab_) {
    owner.log().Warning("'" + owner.gameObject().name + "': the pool has no template; it hands out nothing");
    return;
  }
  const int64_t wanted = count > 0 ? count : 0;
  // Reserves no more than the budget has left: with 50 wanted and 20 left, room for 20.
  queue_.Reserve(static_cast<size_t>(std::min<int64_t>(wanted, kPooledObjectBudget - PoolBudget::InUse())));
  for (int64_t i = 0; i < wanted; ++i) {
    if (engine::GameObject* o = Make(owner)) queue_.Push(o);
  }
}

// Heads whose object no longer exists are dropped first, so a dead reference is not handed out;
// made_ still counts them.
engine::GameObject* TemplatePool::Take(engine::Component& owner) {
  while (!queue_.Empty() && !queue_.Front().Get()) queue_.Pop();
  if (queue_.Empty()) {
    engine::GameObject* o = Make(owner);
    if (!o) return nullptr;
    queue_.Push(o);
  }
  return queue_.Pop().Get();
}

void TemplatePool::Give(engine::GameObject& object) {
  object.SetActive(false);
  queue_.Push(&object);
}

engine::GameObject* TemplatePool::Make(engine::Component& owner) {
  if (!prefab_) return nullptr;
  if (PoolBudget::Claim(1) == 0) {
    if (!toldBudget_) {
      owner.log().Error("'" + owner.gameObject().name + "': the pools already hold " +
                        std::to_string(kPooledObjectBudget) + " objects, all they may; this pool of \"" +
                        prefab_->Name() + "\" makes no more (it has " + std::to_string(made_) + ")");
      toldBudget_ = true;
    }
    return nullptr;
  }
  engine::GameObject* o = prefab_->Instantiate(owner.scene(), &owner.transform());
  if (!o) {
    // Hands back the unit claimed above, so made_ stays equal to the units the destructor
    // releases.
    PoolBudget::Release(1);
    return nullptr;
  }
  ++made_;
  if (tellPool_) tellPool_(*o);
  o->SetActive(false);
  return o;
}

}  // namespace game
