#pragma once
// Effects: the engine system behind the visual effects. It simulates particle emitters, trails,
// lightning bolts, damage-number popups and creature bodies in the Late phase on scaled time
// (so everything stands still at time scale 0), holds the camera-shake impulses the sources emit,
// and keeps the live effect components listed for the renderer.
//
// Components join in OnEnable and leave in OnDisable. The lists may hold null entries while the
// phase runs (an effect switching its own object off); they are compacted at its end.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"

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
  Vec3 velocity{0.0f};   // direction and size of the displacement
  Vec3 origin{0.0f};     // world position of the source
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
  char text[24] = {};   // the value as shown (FormatFloat), zero-terminated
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

  // Live components, for the renderer.
  const std::vector<ParticleEmitter*>& Emitters() const { return emitters_; }
  const std::vector<Trail*>& Trails() const { return trails_; }
  const std::vector<Polyline*>& Polylines() const { return polylines_; }
  const std::vector<LightningBolt*>& Bolts() const { return bolts_; }
  const std::vector<Light*>& Lights() const { return lights_; }
  const std::vector<CreatureLegs*>& CreatureBodies() const { return bodies_; }

  // Joining and leaving (the components call these from OnEnable / OnDisable).
  template <class T>
  void Join(T* item) {
    auto& list = ListOf(item);
    for (T* t : list) {
      if (t == item) return;
    }
    list.push_back(item);
  }
  template <class T>
  void Leave(T* item) {
    auto& list = ListOf(item);
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] != item) continue;
      if (iterating_) {
        list[i] = nullptr;
      } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  double Now() const;
  // The effects' own random stream (spreads, jitters): effects never shift the game's sequence.
  Random& EffectsRandom() { return random_; }

 private:
  std::vector<ParticleEmitter*>& ListOf(ParticleEmitter*) { return emitters_; }
  std::vector<Trail*>& ListOf(Trail*) { return trails_; }
  std::vector<Polyline*>& ListOf(Polyline*) { return polylines_; }
  std::vector<LightningBolt*>& ListOf(LightningBolt*) { return bolts_; }
  std::vector<Light*>& ListOf(Light*) { return lights_; }
  std::vector<CreatureLegs*>& ListOf(CreatureLegs*) { return bodies_; }
  template <class T>
  static void Compact(std::vector<T*>& list);
  void ExpireImpulses();
  void UpdatePopups(float dt);

  Engine& engine_;
  std::vector<ParticleEmitter*> emitters_;
  std::vector<Trail*> trails_;
  std::vector<Polyline*> polylines_;
  std::vector<LightningBolt*> bolts_;
  std::vector<Light*> lights_;
  std::vector<CreatureLegs*> bodies_;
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
