#include "engine/core/fx/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Trail.h"

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
// Objects destroyed this frame stay listed until the frame ends; they are done.
bool Running(const Component* c) { return c && !c->gameObject().IsDestroyed(); }
}  // namespace

Effects& Effects::Of(Engine& engine) {
  if (Effects* e = engine.GetSystem<Effects>()) return *e;
  return engine.AddSystem<Effects>(engine);
}

double Effects::Now() const { return engine_.time().Now(); }

template <class T>
void Effects::Compact(std::vector<T*>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void Effects::Late(float dt) {
  ExpireImpulses();
  if (dt > 0.0f) {
    iterating_ = true;
    // Only those present when the phase began; effects switched on meanwhile start next frame.
    for (size_t i = 0, n = emitters_.size(); i < n; ++i) {
      if (ParticleEmitter* e = emitters_[i]; Running(e)) e->Simulate(dt);
    }
    for (size_t i = 0, n = trails_.size(); i < n; ++i) {
      if (Trail* t = trails_[i]; Running(t)) t->Simulate(dt);
    }
    for (size_t i = 0, n = bolts_.size(); i < n; ++i) {
      if (LightningBolt* b = bolts_[i]; Running(b)) b->Simulate(dt);
    }
    for (size_t i = 0, n = bodies_.size(); i < n; ++i) {
      if (CreatureLegs* c = bodies_[i]; Running(c)) c->Simulate(dt);
    }
    iterating_ = false;
    Compact(emitters_);
    Compact(trails_);
    Compact(bolts_);
    Compact(bodies_);
    Compact(polylines_);
    Compact(lights_);
    UpdatePopups(dt);
  }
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
