// The contact pass after each step: trigger pairs from the broadphase's pair cache tested
// exactly along their sweeps, the projectiles' pairs (Projectiles.cpp), solid contacts from
// Bullet's manifolds; then the contact table's sweep turns what began and ended into events, in
// creation order of the pair.

#include <algorithm>

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

void Simulation::Impl::DetectContacts() {
  const btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
  stats.pairs = pairs.size();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& p = pairs[i];
    ObjInfo* a = Info(p.m_pProxy0);
    ObjInfo* b = Info(p.m_pProxy1);
    if (!a->active || !b->active || (!a->trigger && !b->trigger)) continue;
    if (a->grid || b->grid) continue;  // DetectCrowd's
    if (a->group != 0 && a->group == b->group) continue;
    ForEachCollider(a, [&](ColliderRec& ca) {
      ForEachCollider(b, [&](ColliderRec& cb) {
        if (!LayersCollide(ca.layer, cb.layer)) return;
        if (Overlap(ca, cb)) Touch(ca, cb, detail::PairKind::Trigger);
      });
    });
  }
  DetectFast();
  DetectCrowd();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    ObjInfo* a = Info(m->getBody0());
    ObjInfo* b = Info(m->getBody1());
    if (!a->active || !b->active) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRec* ca = ColliderOf(a, pt.m_index0);
      ColliderRec* cb = ColliderOf(b, pt.m_index1);
      if (!ca || !cb || !LayersCollide(ca->layer, cb->layer)) continue;
      Touch(*ca, *cb, detail::PairKind::Solid);
    }
  }
}

void Simulation::Impl::CollectEvents() {
  events.clear();
  contacts.Sweep([&](detail::ContactEntry& e) {
    const ColliderRec* lo = colliders[e.Low()].get();
    const ColliderRec* hi = colliders[e.High()].get();
    if (!lo || !hi || !lo->alive || !hi->alive || lo->epoch != e.epochLow || hi->epoch != e.epochHigh) return false;
    const bool loFirst = lo->serial < hi->serial;
    const ColliderRec& first = loFirst ? *lo : *hi;
    const ColliderRec& second = loFirst ? *hi : *lo;
    auto push = [&](ContactKind kind) {
      events.push_back(ContactEvent{kind, Id(first), Id(second), first.epoch, second.epoch});
    };
    if (e.stamp == stamp) {
      if (e.fresh) {
        push(e.kind == detail::PairKind::Trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter);
        e.fresh = false;
      }
      return true;
    }
    if (e.kind == detail::PairKind::Trigger && !e.fresh) push(ContactKind::TriggerExit);
    return false;
  });
  // Creation order of the pair (one event per pair and step): keys made once, no record chasing
  // in the sort.
  eventOrder.clear();
  for (size_t i = 0; i < events.size(); ++i) {
    const uint64_t a = colliders[events[i].a.index]->serial, b = colliders[events[i].b.index]->serial;
    eventOrder.push_back({(a << 32) | b, static_cast<uint32_t>(i)});
  }
  std::sort(eventOrder.begin(), eventOrder.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  sortedEvents.clear();
  for (const auto& [key, i] : eventOrder) sortedEvents.push_back(events[i]);
  events.swap(sortedEvents);
  stats.contacts = static_cast<int>(contacts.Size());
}

// ---- the public side

std::span<const ContactEvent> Simulation::Events() const { return impl_->events; }

uint64_t Simulation::LeaveCount() const { return impl_->leaves; }

bool Simulation::IsCurrent(const ContactEvent& e) const {
  const ColliderRec* a = impl_->C(e.a);
  const ColliderRec* b = impl_->C(e.b);
  return a && b && a->epoch == e.epochA && b->epoch == e.epochB && a->enabled && b->enabled;
}

const StepStats& Simulation::Stats() const { return impl_->stats; }

}  // namespace engine::physics
