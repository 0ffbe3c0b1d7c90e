/*
 * Keeps a moving object's recent positions in a ring, where start_ is the oldest entry and count_
 * the number in use. Enabling empties the ring and joins the Effects list; Simulate() then ages
 * the points, drops the expired ones and adds the head position once it is far enough from the
 * newest point. With emission off and autodestruct on, the same step destroys the object when the
 * ring is empty.
 */
#include "engine/core/fx/Trail.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/Effects.h"

namespace engine {

DS_FIELDS(Trail) {
  r.Doc("A ribbon left behind a moving object; shown and hidden by activating its object.");
  r.Field("time", &Trail::time).Min(0.001).Doc("seconds a point lasts");
  r.Field("minVertexDistance", &Trail::minVertexDistance).Min(0);
  r.Field("startWidth", &Trail::startWidth).Min(0);
  r.Field("endWidth", &Trail::endWidth).Min(0);
  r.Field("startColor", &Trail::startColor);
  r.Field("endColor", &Trail::endColor);
  r.Field("emitting", &Trail::emitting);
  r.Field("autodestruct", &Trail::autodestruct).Doc("destroy the object once it stops emitting and has faded");
  r.Field("maxPoints", &Trail::maxPoints).Range(2, 4096);
  r.Field("additive", &Trail::additive);
}

// The ring and its counters are left out, so a copy starts without points.
Trail::Trail(const Trail& o)
    : Component(o),
      time(o.time),
      minVertexDistance(o.minVertexDistance),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      startColor(o.startColor),
      endColor(o.endColor),
      emitting(o.emitting),
      autodestruct(o.autodestruct),
      maxPoints(o.maxPoints),
      additive(o.additive) {}

void Trail::OnCreate() { EnsurePool(); }

void Trail::EnsurePool() {
  // Simulate() comes here too, so a new maxPoints takes effect on the next step, at the cost of
  // the current points. The floor of 2 keeps the modulo by the ring size away from zero.
  size_t want = static_cast<size_t>(std::max(2, maxPoints));
  if (points_.size() != want) {
    points_.assign(want, TrailPoint{});
    start_ = count_ = 0;
  }
}

void Trail::OnEnable() {
  Clear();
  system_ = &Effects::Of(engine());
  system_->Join(this);
}

void Trail::OnDisable() {
  if (system_) system_->Leave(this);
}

void Trail::Clear() {
  start_ = count_ = 0;
  hadPoints_ = false;
}

void Trail::Detach() {
  transform().SetParent(nullptr, true);
  emitting = false;
  autodestruct = true;
  // A trail with nothing left to fade goes at once.
  if (count_ == 0) scene().Destroy(&gameObject());
}

Vec3 Trail::HeadPosition() const { return transform().Position(); }

void Trail::PushPoint(Vec3 p) {
  const int capacity = static_cast<int>(points_.size());
  // When full, the new point takes the oldest one's slot: with capacity 4 and start_ 3, start_
  // becomes 0, count_ 3, and the write goes to slot 3.
  if (count_ == capacity) {
    start_ = (start_ + 1) % capacity;
    --count_;
  }
  points_[(start_ + count_) % capacity] = TrailPoint{p, 0.0f};
  ++count_;
  hadPoints_ = true;
}

void Trail::Simulate(float dt) {
  EnsurePool();
  // The ring's points in its two straight runs: no division per point.
  const int size = static_cast<int>(points_.size());
  // With size 8, start_ 6 and count_ 5, the first run is slots 6 and 7 and the second is slots 0
  // to 2.
  const int firstRun = std::min(count_, size - start_);
  for (int i = 0; i < firstRun; ++i) points_[static_cast<size_t>(start_ + i)].age += dt;
  for (int i = 0; i < count_ - firstRun; ++i) points_[static_cast<size_t>(i)].age += dt;
  // Points lie in order of age, so the loop can stop at the first one still alive.
  while (count_ > 0 && Point(0).age >= time) {
    start_ = (start_ + 1) % static_cast<int>(points_.size());
    --count_;
  }
  if (emitting) {
    Vec3 head = HeadPosition();
    if (count_ == 0 || Distance(Point(count_ - 1).position, head) >= minVertexDistance) PushPoint(head);
  } else if (autodestruct && count_ == 0 && !gameObject().IsDestroyed()) {
    scene().Destroy(&gameObject());
  }
}

}  // namespace engine
