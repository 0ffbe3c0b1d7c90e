#pragma once
// Effects: the engine system behind the visual effects. It simulates particle emitters, trails,
// lightning bolts, damage-number popups and creature bodies in the Late phase on scaled time
// (so everything stands still at time scale 0), holds the camera-shake impulses the sources emit,
// and keeps the live effect components listed for the renderer.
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

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/fx/EffectsSlot.h"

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
  static constexpr size_t kMaxDamagePopups = 128;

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

  // Damage numbers. A full pool replaces its oldest popup.
  DamagePopup& AddDamagePopup();
  std::span<const DamagePopup> DamagePopups() const { return {popups_.data(), popupCount_}; }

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
  void ExpireImpulses();
  void UpdatePopups(float dt);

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
  size_t popupCount_ = 0;
  Random random_{0x5EED0FF1Cull};
  bool iterating_ = false;
};

// Effect strength of an impulse `age` seconds old (0 outside its duration).
float ImpulseEnvelope(const Impulse& impulse, float age);

}  // namespace engine
