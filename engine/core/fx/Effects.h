#pragma once
// Effects: the engine system behind the visual effects. It simulates particle emitters, trails,
// lightning bolts, damage-number popups, shared particle bursts and creature bodies in the Late
// phase on scaled time (so everything stands still at time scale 0), holds the camera-shake
// impulses the sources emit, and keeps the live effect components listed for the renderer.
//
// Components join in OnEnable and leave in OnDisable, each in constant time: a component
// remembers its place in its list (EffectsSlot) and leaving leaves a null gap there. Gaps are
// closed later, in order (every list keeps the order its components joined in): whenever a list
// is read from outside the phase, and in the phase's end once they are a good part of the list.
// While the phase runs the lists may hold null entries (an effect switching its own object off).
//
// The Late pass steps only the components with something to do: every listed trail, bolt and
// body, but only the emitters that are playing (an emitter that is not playing has no particles
// and emits nothing; it wakes when played). Those that join during the phase start next frame.
//
// Shared bursts: a one-shot burst (an enemy's hit sparks) need not be an emitter of its own that
// plays, lives in the emitter list and is stepped on its own. EmitBurst writes the burst's
// particles, made exactly as the emitter would make them, into one world-space ring (allocated
// once, at the first burst) that the Late pass steps in one loop and the renderer draws with the
// other billboards. Particles keep their ring slot for life (no moves); a dead one leaves a hole
// until the oldest live particle passes it. A full ring overwrites its oldest particle. A particle
// emitted between two Late passes is shown once as it was emitted before the next pass ages it,
// just as an emitter's particles, emitted during the pass, are.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/fx/EffectsSlot.h"
#include "engine/core/fx/RingView.h"

namespace engine {

class CreatureLegs;
class Engine;
class ImpulseListener;
class Light;
class LightningBolt;
class ParticleEmitter;
class Polyline;
class Trail;

enum class ImpulseShape : uint8_t {
  Bump,       // out and back once
  Recoil,     // a jolt that eases back
  Explosion,  // a sharp shake that dies away
  Rumble,     // an even shake that fades at the end
};

// One camera-shake impulse in flight (see CameraShake.h).
struct Impulse {
  Vec3 velocity{0.0f};  // direction and size of the displacement
  Vec3 origin{0.0f};    // world position of the source
  double startTime = 0.0;
  float duration = 0.2f;
  float frequency = 12.0f;
  float impactRadius = 0.0f;         // full strength within; 0: everywhere
  float dissipationDistance = 0.0f;  // fades to nothing this far beyond the radius
  ImpulseShape shape = ImpulseShape::Bump;
};

// One floating damage number (see DamageNumbers.h). Plain data for the renderer.
struct DamagePopup {
  Vec3 position{0.0f};  // world, where the text's centre is now
  float value = 0.0f;
  char text[24] = {};  // the value as shown (FormatFloat), zero-terminated
  uint8_t textLength = 0;
  bool critical = false;
  float age = 0.0f;        // seconds
  float lifetime = 1.0f;   // seconds
  Color color{1.0f};       // alpha already faded
  float baseAlpha = 1.0f;  // alpha before fading
  float scale = 1.0f;      // text size in world units (em height)
  float riseSpeed = 1.0f;
  float fadeSeconds = 0.3f;
};

class Effects : public System {
 public:
  static constexpr size_t kMaxImpulses = 64;
  static constexpr size_t kMaxDamagePopups = 128;  // a power of two (a ring)
  // Shared burst particles: room for the hit sparks (bursts of 12) of a 2,000-enemy crowd all hit
  // at once.
  static constexpr size_t kMaxBurstParticles = 32768;  // a power of two (a ring)
  // A shared burst: where its particles stand in the order of all burst particles ever emitted,
  // so that asking after it costs a look at each of them. Empty: no burst.
  struct Burst {
    uint64_t first = 0;
    uint32_t count = 0;
  };
  using DamagePopupList = RingView<DamagePopup, kMaxDamagePopups>;

  explicit Effects(Engine& engine) : engine_(engine) {}
  // The engine's effects system; added to the engine on first use.
  static Effects& Of(Engine& engine);

  void Late(float dt) override;
  void BeforeSceneUnload() override;

  // Camera shake. A full ring replaces its oldest impulse.
  void AddImpulse(const Impulse& impulse);
  // Sum of the live impulses' displacements as felt at `listenerPosition` now.
  Vec3 ImpulseDisplacement(Vec3 listenerPosition) const;
  size_t ImpulseCount() const { return impulseCount_; }

  // Damage numbers, oldest first. A full ring replaces its oldest popup.
  DamagePopup& AddDamagePopup();
  DamagePopupList DamagePopups() const { return {popups_.data(), popupHead_, popupCount_}; }

  // Shared bursts. `settings` gives the particles (burstCount of them, at most maxParticles, each
  // made as its own emission would make it: shape, speed, size, lifetime, colours, size over
  // life, gravity, drag, additive); emitterToWorld places the emission shape as the emitter's
  // object would. The particles stay where they were emitted (world space). Rate, duration and
  // loop belong to playing emitters; a burst has none of them. Never touches the game's random
  // stream. Empty when nothing was emitted.
  Burst EmitBurst(const ParticleEmitter& settings, const Mat4& emitterToWorld);
  // Whether any of the burst's particles is alive (false for an empty burst and once its
  // particles are overwritten or cleared at scene unload).
  bool BurstAlive(const Burst& burst) const;
  // A one-shot effect such as a hit: an emitter whose whole effect is a world-space burst
  // (ParticleEmitter::IsOneShotBurst) and whose object has no children bursts into the shared ring
  // from its object, unless `burst` (the one it emitted last) is still alive; any other emitter
  // plays itself unless it is playing.
  // Either way, a hit while the last one is still showing adds nothing, and an emitter that could
  // not play (object off, component disabled) shows nothing.
  void PlayOneShot(ParticleEmitter& emitter, Burst& burst);
  // The live shared burst particles (a walk over the ring: for checks, not per frame).
  size_t BurstParticleCount() const;
  // At least as many as ForEachBurstParticle visits (the ring's slots in use).
  size_t BurstParticleSlots() const { return burstWindow_; }
  // fn(Vec3 position, float size, const Color& color, bool additive) for each live shared burst
  // particle, oldest first.
  template <class Fn>
  void ForEachBurstParticle(Fn&& fn) const;

  // Live components in the order they joined, for the renderer. (Reading a list closes its gaps,
  // which changes nothing visible; during the phase it is handed out as it is.)
  const std::vector<ParticleEmitter*>& Emitters() const { return Listed(emitters_); }
  const std::vector<Trail*>& Trails() const { return Listed(trails_); }
  const std::vector<Polyline*>& Polylines() const { return Listed(polylines_); }
  const std::vector<LightningBolt*>& Bolts() const { return Listed(bolts_); }
  const std::vector<Light*>& Lights() const { return Listed(lights_); }
  const std::vector<CreatureLegs*>& CreatureBodies() const { return Listed(bodies_); }

  // Joining and leaving (the components call these from OnEnable / OnDisable). Joining twice
  // lists once; a component joins at the end.
  template <class T>
  void Join(T* item) {
    EffectsSlot& slot = item->effectsSlot_;
    if (slot.index >= 0) return;
    EffectList<T>& list = ListOf(item);
    slot.index = static_cast<int>(list.items.size());
    list.items.push_back(item);
    list.awake.push_back(AwakeOnJoining(*item));
  }
  template <class T>
  void Leave(T* item) {
    EffectsSlot& slot = item->effectsSlot_;
    if (slot.index < 0) return;
    EffectList<T>& list = ListOf(item);
    list.items[static_cast<size_t>(slot.index)] = nullptr;
    list.awake[static_cast<size_t>(slot.index)] = 0;
    slot.index = -1;
    ++list.gaps;
  }
  // An emitter that starts playing wakes; one that has finished goes to sleep.
  void SetAwake(ParticleEmitter* emitter, bool awake);

  double Now() const;
  // The effects' own random stream (spreads, jitters): effects never shift the game's sequence.
  Random& EffectsRandom() { return random_; }

 private:
  // One kind of live component. items[i] is null where one left (a gap); awake[i] says whether
  // the Late pass steps items[i] (never for a gap).
  template <class T>
  struct EffectList {
    std::vector<T*> items;
    std::vector<uint8_t> awake;
    size_t gaps = 0;
  };

  EffectList<ParticleEmitter>& ListOf(ParticleEmitter*) { return emitters_; }
  EffectList<Trail>& ListOf(Trail*) { return trails_; }
  EffectList<Polyline>& ListOf(Polyline*) { return polylines_; }
  EffectList<LightningBolt>& ListOf(LightningBolt*) { return bolts_; }
  EffectList<Light>& ListOf(Light*) { return lights_; }
  EffectList<CreatureLegs>& ListOf(CreatureLegs*) { return bodies_; }
  template <class T>
  static bool AwakeOnJoining(const T&) {
    return true;
  }
  static bool AwakeOnJoining(const ParticleEmitter& emitter);
  template <class T>
  const std::vector<T*>& Listed(EffectList<T>& list) const {
    if (!iterating_) CloseGaps(list);
    return list.items;
  }
  template <class T>
  static void Step(EffectList<T>& list, float dt);
  template <class T>
  static void CloseGaps(EffectList<T>& list);
  template <class T>
  static void CloseManyGaps(EffectList<T>& list);
  // The shared burst particles' motion, one array of kMaxBurstParticles floats per quantity, so
  // the Late pass is one run of plain arithmetic the compiler does four particles at a time. A
  // particle is dead once its age reaches its lifetime; dead ones are stepped too (nothing shows
  // them), which leaves the loop without a branch.
  enum BurstQuantity : size_t {
    kPosX,
    kPosY,
    kPosZ,
    kVelX,
    kVelY,
    kVelZ,
    kAge,
    kLifetime,
    kGravity,
    kDrag,
    kQuantities
  };
  // What only drawing reads: the burst's look, shared by its particles (kept in a ring of its own
  // by burst number: no more bursts than particles are ever in the window, so none is overwritten
  // while a particle of it lives), and each particle's own size and burst.
  struct BurstLook {
    Color startColor{1.0f};
    Color colorChange{0.0f};  // end - start
    float sizeGrowth = 0.0f;  // endSizeMultiplier - 1
    bool additive = false;
  };
  struct BurstSize {
    float startSize = 0.0f;
    uint32_t look = 0;  // its burst's slot in burstLooks_
  };

  void ExpireImpulses();
  void UpdatePopups(float dt);
  void StepBursts(float dt);
  size_t BurstSlot(size_t i) const { return (burstHead_ + i) & (kMaxBurstParticles - 1); }
  const float* Quantity(BurstQuantity q) const { return burstMotion_.data() + q * kMaxBurstParticles; }
  float* Quantity(BurstQuantity q) { return burstMotion_.data() + q * kMaxBurstParticles; }
  bool BurstParticleAlive(size_t slot) const { return Quantity(kAge)[slot] < Quantity(kLifetime)[slot]; }

  Engine& engine_;
  // Mutable: reading a list closes its gaps.
  mutable EffectList<ParticleEmitter> emitters_;
  mutable EffectList<Trail> trails_;
  mutable EffectList<Polyline> polylines_;
  mutable EffectList<LightningBolt> bolts_;
  mutable EffectList<Light> lights_;
  mutable EffectList<CreatureLegs> bodies_;
  std::array<Impulse, kMaxImpulses> impulses_{};
  size_t impulseCount_ = 0;
  std::array<DamagePopup, kMaxDamagePopups> popups_{};
  size_t popupHead_ = 0;  // the oldest popup's slot
  size_t popupCount_ = 0;
  // The shared burst ring (allocated on the first burst): slots [head, head + window) hold the
  // particles from the oldest live one on, holes included, the last of them the
  // burstEmitted_-th ever emitted; the last `fresh` were emitted since the last Late pass.
  std::vector<float> burstMotion_;  // kQuantities arrays
  std::vector<BurstSize> burstSizes_;
  std::vector<BurstLook> burstLooks_;
  uint64_t burstsEmitted_ = 0;
  size_t burstHead_ = 0;
  size_t burstWindow_ = 0;
  size_t burstFresh_ = 0;
  uint64_t burstEmitted_ = 0;
  Random random_{0x5EED0FF1Cull};
  Random burstRandom_{0xB0257ull};
  bool iterating_ = false;
};

// Effect strength of an impulse `age` seconds old (0 outside its duration).
float ImpulseEnvelope(const Impulse& impulse, float age);

template <class Fn>
void Effects::ForEachBurstParticle(Fn&& fn) const {
  if (burstWindow_ == 0) return;
  const float *x = Quantity(kPosX), *y = Quantity(kPosY), *z = Quantity(kPosZ);
  const float *age = Quantity(kAge), *lifetime = Quantity(kLifetime);
  for (size_t i = 0; i < burstWindow_; ++i) {
    const size_t slot = BurstSlot(i);
    if (!(age[slot] < lifetime[slot])) continue;
    const BurstSize& size = burstSizes_[slot];
    const BurstLook& look = burstLooks_[size.look];
    const float t = age[slot] / lifetime[slot];
    fn(Vec3(x[slot], y[slot], z[slot]), size.startSize * (1.0f + look.sizeGrowth * t),
       look.startColor + look.colorChange * t, look.additive);
  }
}

}  // namespace engine
