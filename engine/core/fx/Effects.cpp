#include "engine/core/fx/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/Light.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Polyline.h"
#include "engine/core/fx/Trail.h"

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
// Objects destroyed this frame stay listed until the frame ends; they are done.
bool Running(const Component* c) { return c && !c->ObjectDestroyed(); }
}  // namespace

Effects& Effects::Of(Engine& engine) { return engine.AddSystem<Effects>(engine); }

double Effects::Now() const { return engine_.time().Now(); }

bool Effects::AwakeOnJoining(const ParticleEmitter& emitter) { return emitter.IsPlaying(); }

void Effects::SetAwake(ParticleEmitter* emitter, bool awake) {
  const int index = emitter->effectsSlot_.index;
  if (index >= 0) emitters_.awake[static_cast<size_t>(index)] = awake;
}

template <class T>
void Effects::Step(EffectList<T>& list, float dt) {
  // Only those listed when the phase began; effects switched on meanwhile start next frame.
  // Skipping the sleeping entries keeps the order of everything else: stop actions run in list
  // order, and an emitter played by another's callback during the pass is stepped this frame when
  // it is listed after that one, exactly as when every emitter was stepped.
  // The components and their objects lie all over the heap: the ones a few steps ahead are asked
  // for while this one runs (the component first, then, once it is near, its transform).
  constexpr size_t kFar = 8, kNear = 4;
  for (size_t i = 0, n = list.items.size(); i < n; ++i) {
    if (i + kFar < n && list.awake[i + kFar]) __builtin_prefetch(list.items[i + kFar]);
    if (i + kNear < n && list.awake[i + kNear]) {
      if (const T* ahead = list.items[i + kNear]) __builtin_prefetch(&ahead->transform());
    }
    if (!list.awake[i]) continue;
    if (T* t = list.items[i]; Running(t)) t->Simulate(dt);
  }
}

template <class T>
void Effects::CloseGaps(EffectList<T>& list) {
  if (list.gaps == 0) return;
  const size_t n = list.items.size();
  size_t out = 0;
  while (out < n && list.items[out]) ++out;  // those before the first gap keep their places
  for (size_t i = out; i < n; ++i) {
    T* t = list.items[i];
    if (!t) continue;
    list.items[out] = t;
    list.awake[out] = list.awake[i];
    t->effectsSlot_.index = static_cast<int>(out);
    ++out;
  }
  list.items.resize(out);
  list.awake.resize(out);
  list.gaps = 0;
}

// The accessors close gaps wherever the lists are read.
template void Effects::CloseGaps(EffectList<ParticleEmitter>&);
template void Effects::CloseGaps(EffectList<Trail>&);
template void Effects::CloseGaps(EffectList<Polyline>&);
template void Effects::CloseGaps(EffectList<LightningBolt>&);
template void Effects::CloseGaps(EffectList<Light>&);
template void Effects::CloseGaps(EffectList<CreatureLegs>&);

// Closing moves every component behind the first gap; waiting until gaps are a quarter of the
// list keeps that to a few moves per component that left.
template <class T>
void Effects::CloseManyGaps(EffectList<T>& list) {
  if (list.gaps * 4 >= list.items.size()) CloseGaps(list);
}

void Effects::Late(float dt) {
  ExpireImpulses();
  if (dt > 0.0f) {
    iterating_ = true;
    Step(emitters_, dt);
    Step(trails_, dt);
    Step(bolts_, dt);
    Step(bodies_, dt);
    iterating_ = false;
    StepBursts(dt);
    UpdatePopups(dt);
  }
  CloseManyGaps(emitters_);
  CloseManyGaps(trails_);
  CloseManyGaps(bolts_);
  CloseManyGaps(bodies_);
  CloseManyGaps(polylines_);
  CloseManyGaps(lights_);
}

void Effects::BeforeSceneUnload() {
  impulseCount_ = 0;
  popupHead_ = popupCount_ = 0;
  burstHead_ = burstEmitted_ & (kMaxBurstParticles - 1);  // the next particle's slot, as ever
  burstWindow_ = burstFresh_ = 0;
}

void Effects::AddImpulse(const Impulse& impulse) {
  if (impulseCount_ == kMaxImpulses) {
    std::move(impulses_.begin() + 1, impulses_.end(), impulses_.begin());
    --impulseCount_;
  }
  impulses_[impulseCount_++] = impulse;
}

void Effects::ExpireImpulses() {
  const double now = Now();
  size_t out = 0;
  for (size_t i = 0; i < impulseCount_; ++i) {
    if (now - impulses_[i].startTime <= impulses_[i].duration) impulses_[out++] = impulses_[i];
  }
  impulseCount_ = out;
}

float ImpulseEnvelope(const Impulse& impulse, float age) {
  if (!(impulse.duration > 0.0f) || age < 0.0f || age > impulse.duration) return 0.0f;
  const float u = age / impulse.duration;
  const float wave = std::sin(2.0f * kPi * impulse.frequency * age);
  switch (impulse.shape) {
    case ImpulseShape::Bump: return std::sin(kPi * u);
    case ImpulseShape::Recoil: {
      // Jumps out over the first tenth, then eases back.
      if (u < 0.1f) return u / 0.1f;
      float back = 1.0f - (u - 0.1f) / 0.9f;
      return back * back;
    }
    case ImpulseShape::Explosion: {
      float decay = 1.0f - u;
      return wave * decay * decay;
    }
    case ImpulseShape::Rumble: {
      float fade = u < 0.8f ? 1.0f : (1.0f - u) / 0.2f;
      return wave * fade;
    }
  }
  return 0.0f;
}

Vec3 Effects::ImpulseDisplacement(Vec3 listenerPosition) const {
  const double now = Now();
  Vec3 sum(0.0f);
  for (size_t i = 0; i < impulseCount_; ++i) {
    const Impulse& im = impulses_[i];
    float reach = 1.0f;
    if (im.impactRadius > 0.0f) {
      float d = Distance(im.origin, listenerPosition) - im.impactRadius;
      if (d > 0.0f) reach = im.dissipationDistance > 0.0f ? std::max(0.0f, 1.0f - d / im.dissipationDistance) : 0.0f;
    }
    sum += im.velocity * (ImpulseEnvelope(im, static_cast<float>(now - im.startTime)) * reach);
  }
  return sum;
}

DamagePopup& Effects::AddDamagePopup() {
  constexpr size_t kMask = kMaxDamagePopups - 1;
  size_t slot;
  if (popupCount_ == kMaxDamagePopups) {
    slot = popupHead_;  // the oldest goes
    popupHead_ = (popupHead_ + 1) & kMask;
  } else {
    slot = (popupHead_ + popupCount_++) & kMask;
  }
  DamagePopup& p = popups_[slot];
  p = DamagePopup{};
  return p;
}

void Effects::UpdatePopups(float dt) {
  // Those that expire leave; the others close up behind the oldest, keeping their order.
  constexpr size_t kMask = kMaxDamagePopups - 1;
  size_t out = 0;
  for (size_t i = 0; i < popupCount_; ++i) {
    DamagePopup& p = popups_[(popupHead_ + i) & kMask];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.position.y += p.riseSpeed * dt;
    float left = p.lifetime - p.age;
    float alpha = p.fadeSeconds > 0.0f && left < p.fadeSeconds ? left / p.fadeSeconds : 1.0f;
    p.color.w = p.baseAlpha * std::clamp(alpha, 0.0f, 1.0f);
    if (out != i) popups_[(popupHead_ + out) & kMask] = p;
    ++out;
  }
  popupCount_ = out;
}

Effects::Burst Effects::EmitBurst(const ParticleEmitter& settings, const Mat4& emitterToWorld) {
  const int n = std::min(settings.burstCount, std::max(1, settings.maxParticles));
  if (n <= 0) return {};
  if (burstMotion_.empty()) {
    burstMotion_.resize(kQuantities * kMaxBurstParticles);
    burstSizes_.resize(kMaxBurstParticles);
    burstLooks_.resize(kMaxBurstParticles);
  }
  const Burst burst{burstEmitted_, static_cast<uint32_t>(n)};
  const auto lookSlot = static_cast<uint32_t>(burstsEmitted_++ & (kMaxBurstParticles - 1));
  BurstLook& look = burstLooks_[lookSlot];
  look.startColor = settings.startColor;
  look.colorChange = settings.endColor - settings.startColor;
  look.sizeGrowth = settings.endSizeMultiplier - 1.0f;
  look.additive = settings.additive;
  const float drag = std::max(0.0f, settings.drag);
  const glm::mat3 turn(emitterToWorld);
  for (int k = 0; k < n; ++k) {
    if (burstWindow_ == kMaxBurstParticles) {
      // Full: the oldest slot goes, live or not.
      burstHead_ = BurstSlot(1);
      --burstWindow_;
      burstFresh_ = std::min(burstFresh_, burstWindow_);
    }
    const Particle p = settings.NewParticle(burstRandom_, emitterToWorld, turn);
    const size_t slot = BurstSlot(burstWindow_++);
    const float values[kQuantities] = {p.position.x, p.position.y, p.position.z, p.velocity.x,     p.velocity.y,
                                       p.velocity.z, 0.0f,         p.lifetime,   settings.gravity, drag};
    for (size_t q = 0; q < kQuantities; ++q) burstMotion_[q * kMaxBurstParticles + slot] = values[q];
    burstSizes_[slot] = {p.startSize, lookSlot};
    ++burstFresh_;
    ++burstEmitted_;
  }
  return burst;
}

bool Effects::BurstAlive(const Burst& burst) const {
  // The window holds the last burstWindow_ particles emitted; those before it are gone.
  const uint64_t oldest = burstEmitted_ - burstWindow_;
  const uint64_t end = std::min(burst.first + burst.count, burstEmitted_);
  for (uint64_t k = std::max(burst.first, oldest); k < end; ++k) {
    if (BurstParticleAlive(static_cast<size_t>(k & (kMaxBurstParticles - 1)))) return true;
  }
  return false;
}

size_t Effects::BurstParticleCount() const {
  size_t live = 0;
  for (size_t i = 0; i < burstWindow_; ++i) live += BurstParticleAlive(BurstSlot(i));
  return live;
}

void Effects::PlayOneShot(ParticleEmitter& emitter, Burst& burst) {
  if (!emitter.IsActiveAndEnabled()) return;
  // Playing would play the emitters below it too: with any child it plays itself.
  if (emitter.IsOneShotBurst() && emitter.transform().ChildCount() == 0) {
    if (!BurstAlive(burst)) burst = EmitBurst(emitter, emitter.transform().LocalToWorld());
  } else if (!emitter.IsPlaying()) {
    emitter.Play();
  }
}

namespace {

// One run of consecutive slots: age, fall (downward, units per second squared), slow down with
// drag and move, the arithmetic of ParticleEmitter::Simulate in world space.
void StepBurstRun(float* __restrict x, float* __restrict y, float* __restrict z, float* __restrict vx,
                  float* __restrict vy, float* __restrict vz, float* __restrict age, const float* __restrict gravity,
                  const float* __restrict drag, size_t n, float dt) {
  // Blocks of a fixed length, which the compiler turns into vector code; then the rest.
  constexpr size_t kBlock = 8;
  auto step = [&](size_t i) {
    age[i] += dt;
    const float slow = 1.0f / (1.0f + drag[i] * dt);
    vx[i] = vx[i] * slow;
    vy[i] = (vy[i] - gravity[i] * dt) * slow;
    vz[i] = vz[i] * slow;
    x[i] += vx[i] * dt;
    y[i] += vy[i] * dt;
    z[i] += vz[i] * dt;
  };
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (size_t k = i; k < i + kBlock; ++k) step(k);
  }
  for (; i < n; ++i) step(i);
}

}  // namespace

void Effects::StepBursts(float dt) {
  if (burstWindow_ == 0) return;
  // The particles emitted since the last pass are shown once as they were emitted.
  const size_t aged = burstWindow_ - burstFresh_;
  burstFresh_ = 0;
  auto run = [&](size_t from, size_t n) {
    StepBurstRun(Quantity(kPosX) + from, Quantity(kPosY) + from, Quantity(kPosZ) + from, Quantity(kVelX) + from,
                 Quantity(kVelY) + from, Quantity(kVelZ) + from, Quantity(kAge) + from, Quantity(kGravity) + from,
                 Quantity(kDrag) + from, n, dt);
  };
  // The window in at most two runs of the ring.
  const size_t first = std::min(aged, kMaxBurstParticles - burstHead_);
  run(burstHead_, first);
  run(0, aged - first);
  // The dead at the front leave the window (each slot is looked at here once as dead).
  while (burstWindow_ > 0 && !BurstParticleAlive(burstHead_)) {
    burstHead_ = BurstSlot(1);
    --burstWindow_;
  }
}

}  // namespace engine
