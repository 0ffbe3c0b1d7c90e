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
  popupCount_ = 0;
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
  if (popupCount_ == kMaxDamagePopups) {
    std::move(popups_.begin() + 1, popups_.end(), popups_.begin());
    --popupCount_;
  }
  DamagePopup& p = popups_[popupCount_++];
  p = DamagePopup{};
  return p;
}

void Effects::UpdatePopups(float dt) {
  size_t out = 0;
  for (size_t i = 0; i < popupCount_; ++i) {
    DamagePopup p = popups_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.position.y += p.riseSpeed * dt;
    float left = p.lifetime - p.age;
    float alpha = p.fadeSeconds > 0.0f && left < p.fadeSeconds ? left / p.fadeSeconds : 1.0f;
    p.color.w = p.baseAlpha * std::clamp(alpha, 0.0f, 1.0f);
    popups_[out++] = p;
  }
  popupCount_ = out;
}

}  // namespace engine
