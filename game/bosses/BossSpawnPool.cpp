#include "game/bosses/BossSpawnPool.h"

#include "game/enemies/ExplosionController.h"

#include <algorithm>
#include <string>

#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/enemies/PoolBudget.h"
#include "game/utility/AutoDestroyAfterXSec.h"

namespace game {

struct BossSpawnPool::Entry {
  const engine::Template* prefab = nullptr;
  TemplatePool pool;
  // Seconds after which a handed-out copy comes back by itself; negative: never.
  float returnAfter = -1.0f;
  // Copies out on that timer, in the order they went out (all wait equally long).
  PoolQueue<Timed> timed;
  bool toldFull = false;
};

BossSpawnPool::BossSpawnPool() = default;
BossSpawnPool::~BossSpawnPool() = default;
BossSpawnPool::BossSpawnPool(const BossSpawnPool& other) : Component(other) {}

BossSpawnPool& BossSpawnPool::In(engine::Scene& scene) {
  if (BossSpawnPool* pool = scene.FindObjectOfType<BossSpawnPool>()) return *pool;
  return *scene.CreateObject("BossSpawnPool")->AddComponent<BossSpawnPool>();
}

BossSpawnPool* BossSpawnPool::Of(const engine::GameObject& object) {
  const Member* m = object.GetComponent<Member>();
  return m ? m->pool.Get() : nullptr;
}

void BossSpawnPool::Release(engine::GameObject& object) {
  if (BossSpawnPool* pool = Of(object)) {
    pool->Give(object);
  } else {
    // Off at once, as a pooled one would be; gone at the end of the frame.
    object.SetActive(false);
    object.scene().Destroy(&object);
  }
}

BossSpawnPool::Entry* BossSpawnPool::Find(const engine::Template* prefab) const {
  for (const auto& e : entries_) {
    if (e->prefab == prefab) return e.get();
  }
  return nullptr;
}

BossSpawnPool::Entry& BossSpawnPool::Add(const engine::Template* prefab) {
  entries_.push_back(std::make_unique<Entry>());
  Entry& e = *entries_.back();
  e.prefab = prefab;
  if (const AutoDestroyAfterXSec* timer = prefab->Prototype<AutoDestroyAfterXSec>()) e.returnAfter = timer->time;
  e.pool.Fill(*this, prefab, 0, [this, &e](engine::GameObject& copy) { MakeMember(copy, e); });
  return e;
}

void BossSpawnPool::Warm(const engine::Template* prefab, int count) {
  if (!prefab) return;
  Entry* e = Find(prefab);
  if (!e) e = &Add(prefab);
  const int wanted = std::clamp(count, 0, kMaxPoolSize) - e->pool.Made();
  if (wanted <= 0) return;
  e->pool.Fill(*this, prefab, wanted, [this, e](engine::GameObject& copy) { MakeMember(copy, *e); });
}

void BossSpawnPool::MakeMember(engine::GameObject& copy, Entry& entry) {
  Member* m = copy.AddComponent<Member>();
  m->pool = this;
  m->entry = static_cast<int>(std::find_if(entries_.begin(), entries_.end(),
                                           [&](const std::unique_ptr<Entry>& e) { return e.get() == &entry; }) -
                              entries_.begin());
  // A copy that would destroy itself comes back instead: its particles switch it (or the part
  // they sit on) off, its timer becomes the pool's.
  std::vector<engine::ParticleEmitter*> emitters;
  copy.GetComponentsInChildren(emitters, true);
  for (engine::ParticleEmitter* p : emitters) {
    if (p->stopAction == engine::StopAction::Destroy) p->stopAction = engine::StopAction::Deactivate;
  }
  if (AutoDestroyAfterXSec* timer = copy.GetComponent<AutoDestroyAfterXSec>()) timer->SetEnabled(false);
  // An explosion that would destroy itself when its particles end switches itself off instead.
  std::vector<ExplosionController*> explosions;
  copy.GetComponentsInChildren(explosions, true);
  for (ExplosionController* x : explosions) x->OnlyDeactivate = true;
  // Every copy may be held at once: holding one then never grows the list.
  size_t made = 0;
  for (const auto& e : entries_) made += static_cast<size_t>(e->pool.Made());
  if (held_.capacity() < made + 1) held_.reserve((made + 1) * 2);
  if (later_.capacity() < made + 1) later_.reserve((made + 1) * 2);
}

engine::GameObject* BossSpawnPool::Take(const engine::Template* prefab, engine::Vec3 position, engine::Quat rotation) {
  if (!prefab) return nullptr;
  Entry* e = Find(prefab);
  if (!e) e = &Add(prefab);
  engine::GameObject* o = nullptr;
  Member* m = nullptr;
  while (!m) {
    if (e->pool.Queued() == 0 && e->pool.Made() >= kMaxPoolSize) {
      if (!e->toldFull) {
        log().Error("the boss pool of \"" + prefab->Name() + "\" already holds " + std::to_string(kMaxPoolSize) +
                    " objects, all one pool may; it hands out no more until some come back");
        e->toldFull = true;
      }
      return nullptr;
    }
    o = e->pool.Take(*this);
    if (!o) return nullptr;
    // One destroyed from outside while it was back is skipped: it goes at the end of the frame.
    if (o->IsDestroyed()) continue;
    m = o->GetComponent<Member>();
  }
  m->state = Member::State::Out;
  ++m->serial;
  o->transform().SetPositionAndRotation(position, rotation);
  o->SetActive(true);
  if (e->returnAfter >= 0.0f) e->timed.Push({o, m->serial, engine().time().Now() + e->returnAfter});
  return o;
}

void BossSpawnPool::Give(engine::GameObject& object) {
  Member* m = object.GetComponent<Member>();
  BossSpawnPool* owner = m ? m->pool.Get() : nullptr;
  if (!owner) {
    scene().Destroy(&object);
    return;
  }
  if (owner != this) {
    owner->Give(object);
    return;
  }
  if (m->state == Member::State::Free) return;
  Queue(*m);
}

void BossSpawnPool::GiveWhenOff(engine::GameObject& object, engine::GameObject* waitFor) {
  Member* m = object.GetComponent<Member>();
  BossSpawnPool* owner = m ? m->pool.Get() : nullptr;
  if (!owner) {
    scene().Destroy(&object);
    return;
  }
  if (owner != this) {
    owner->GiveWhenOff(object, waitFor);
    return;
  }
  if (m->state == Member::State::Free) return;
  if (!waitFor || !waitFor->ActiveSelf()) {
    Queue(*m);
    return;
  }
  m->state = Member::State::Held;
  held_.push_back({&object, waitFor, m->serial});
  object.SetActive(false);
}

void BossSpawnPool::GiveAfter(engine::GameObject& object, float seconds) {
  Member* m = object.GetComponent<Member>();
  BossSpawnPool* owner = m ? m->pool.Get() : nullptr;
  if (!owner) {
    scene().Destroy(&object, seconds);
    return;
  }
  if (owner != this) {
    owner->GiveAfter(object, seconds);
    return;
  }
  if (m->state != Member::State::Out) return;
  later_.push_back({&object, m->serial, engine().time().Now() + seconds});
}

void BossSpawnPool::Queue(Member& member) {
  member.state = Member::State::Free;
  engine::GameObject& object = member.gameObject();
  if (object.transform().Parent() != &transform()) object.transform().SetParent(&transform(), true);
  entries_[static_cast<size_t>(member.entry)]->pool.Give(object);
}

void BossSpawnPool::OnUpdate() {
  const double now = engine().time().Now();
  for (const auto& e : entries_) {
    while (!e->timed.Empty() && e->timed.Front().due <= now) {
      const Timed t = e->timed.Pop();
      engine::GameObject* o = t.object.Get();
      Member* m = o ? o->GetComponent<Member>() : nullptr;
      // Back early and perhaps out again since: that hand-out has its own timer.
      if (m && m->serial == t.serial && m->state == Member::State::Out) Queue(*m);
    }
  }
  for (size_t i = 0; i < later_.size();) {
    const Timed& t = later_[i];
    if (t.due > now) {
      ++i;
      continue;
    }
    engine::GameObject* o = t.object.Get();
    Member* m = o ? o->GetComponent<Member>() : nullptr;
    if (m && m->serial == t.serial && m->state == Member::State::Out) Queue(*m);
    later_[i] = later_.back();
    later_.pop_back();
  }
  for (size_t i = 0; i < held_.size();) {
    const Held& h = held_[i];
    engine::GameObject* o = h.object.Get();
    Member* m = o ? o->GetComponent<Member>() : nullptr;
    const bool stale = !m || m->serial != h.serial || m->state != Member::State::Held;
    const engine::GameObject* waitFor = h.waitFor.Get();
    if (stale || !waitFor || !waitFor->ActiveSelf()) {
      if (!stale) Queue(*m);
      held_[i] = held_.back();
      held_.pop_back();
    } else {
      ++i;
    }
  }
}

int BossSpawnPool::Made(const engine::Template* prefab) const {
  const Entry* e = Find(prefab);
  return e ? e->pool.Made() : 0;
}

int BossSpawnPool::Free(const engine::Template* prefab) const {
  const Entry* e = Find(prefab);
  return e ? e->pool.Queued() : 0;
}

void BossSpawnPool::Member::OnDisable() {
  // Only a copy out in play that switched itself off comes back this way; a scene being torn down
  // takes the pool with it, and one being destroyed is forgotten.
  if (state != State::Out || scene().IsUnloading() || gameObject().IsDestroyed()) return;
  if (gameObject().ActiveSelf()) return;
  if (BossSpawnPool* p = pool.Get()) p->Queue(*this);
}

}  // namespace game
