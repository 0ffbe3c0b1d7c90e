// The world's own settings: gravity, the broadphase tuning and the layer table. The rest of the
// simulation lives in simulation/, one file per job (simulation/Impl.h has the map).

#include "engine/physics/Simulation.h"

#include "engine/physics/simulation/Impl.h"

namespace engine::physics {

using namespace detail;

Simulation::Simulation(Vec3 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
Simulation::~Simulation() = default;

void Simulation::SetGravity(Vec3 g) { impl_->gravity = g; }
Vec3 Simulation::Gravity() const { return impl_->gravity; }
void Simulation::SetTuning(const Tuning& tuning) { impl_->tuning = tuning; }

void Simulation::SetLayersCollide(int layerA, int layerB, bool collide) {
  Impl& m = *impl_;
  const int a = layerA & 31, b = layerB & 31;
  const uint32_t before = m.layerMasks[a];
  if (collide) {
    m.layerMasks[a] |= Bit(b);
    m.layerMasks[b] |= Bit(a);
  } else {
    m.layerMasks[a] &= ~Bit(b);
    m.layerMasks[b] &= ~Bit(a);
  }
  if (m.layerMasks[a] == before) return;
  for (auto& c : m.colliders) {
    if (c && c->alive) {
      ++c->epoch;
      ++m.leaves;
    }
  }
  for (auto& b2 : m.bodies) {
    if (b2 && b2->alive) m.RebuildBody(*b2);
  }
  for (auto& c : m.colliders) {
    if (c && c->alive && c->body == kNone) m.ApplyStandalone(*c);
  }
}

bool Simulation::LayersCollide(int layerA, int layerB) const { return impl_->LayersCollide(layerA, layerB); }

}  // namespace engine::physics
