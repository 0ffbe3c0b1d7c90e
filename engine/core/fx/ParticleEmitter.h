#pragma once
// ParticleEmitter: a particle effect (sparks, dust, flashes, explosions). The Effects system
// simulates it in scaled time; the renderer reads the live particles (Particles(): a pooled array
// of position, size, colour and age, positions in the simulation space, see SpaceToWorld()).
//
// A cycle lasts `duration` seconds (then repeats when `loop`): `burstCount` particles at its start
// and `rateOverTime` per second during it. Each particle lives a random time within
// `startLifetime`, starts with a random speed within `startSpeed` along the emission shape and a
// random size within `startSize`, falls with `gravity`, slows with `drag`, fades from
// `startColor` to `endColor` and scales its size by `endSizeMultiplier` over its life.
//
// States: playing (emitting, or waiting for its particles to die after a non-looping cycle) and
// stopped. Play() on a playing emitter does nothing. Stop() ends the emission; live particles
// finish their lives unless cleared. When a played emitter has stopped and its last particle has
// died, the stop action runs once: Deactivate switches the object off (how pooled hit effects go
// back to their pool), Destroy destroys it.
//
// Play on activation: with `playOnAwake`, every activation of the object (OnEnable) plays it
// from the start; deactivation clears it. Effects are "switched on" by activating their object.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/fx/EffectsSlot.h"

namespace engine {

class Effects;
class GameObject;

enum class SimulationSpace : uint8_t {
  Local,   // particles move with the emitter's object
  World,   // particles stay where they were emitted
  Custom,  // particles move with `customSpace` (a fireball's ring centre)
};
enum class EmitterShape : uint8_t {
  Sphere,      // outward in every direction from within shapeRadius
  Hemisphere,  // the upper half of the sphere (local +Y)
  Cone,        // along the object's forward, within coneAngleDegrees of it
  Point,       // from the origin in every direction
};
enum class StopAction : uint8_t { None, Deactivate, Destroy };

struct Particle {
  Vec3 position{0.0f};  // in the simulation space
  Vec3 velocity{0.0f};  // units per second, in the simulation space
  Color color{1.0f};    // current, faded over the particle's life
  float size = 0.1f;    // current, world units
  float startSize = 0.1f;
  float age = 0.0f;       // seconds
  float lifetime = 1.0f;  // seconds
};

class ParticleEmitter : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleEmitter";
  static void DescribeFields(TypeBuilder<ParticleEmitter>& r);

  float duration = 1.0f;  // seconds per cycle, > 0
  bool loop = false;
  bool playOnAwake = true;
  Vec2 startLifetime{0.5f, 1.0f};  // seconds (min, max)
  Vec2 startSpeed{1.0f, 3.0f};     // units per second
  Vec2 startSize{0.1f, 0.3f};      // world units
  Color startColor{1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float endSizeMultiplier = 1.0f;
  float rateOverTime = 10.0f;  // particles per second during a cycle
  int burstCount = 0;          // particles at the start of each cycle
  int maxParticles = 100;      // the pool; emission beyond it is dropped
  float gravity = 0.0f;        // units per second squared, downward
  float drag = 0.0f;           // 1 / seconds
  EmitterShape shape = EmitterShape::Sphere;
  float shapeRadius = 0.1f;
  float coneAngleDegrees = 25.0f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  Ref<GameObject> customSpace;  // for SimulationSpace::Custom
  StopAction stopAction = StopAction::None;
  bool additive = false;  // drawn additively (glows, sparks)

  ParticleEmitter() = default;
  ParticleEmitter(const ParticleEmitter& other);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  // withChildren: also every emitter on the object's descendants (active or not in the
  // hierarchy; inactive ones cannot play).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Playing or holding live particles, here or (withChildren) on any descendant.
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return count_; }
  std::span<const Particle> Particles() const { return {particles_.data(), static_cast<size_t>(count_)}; }

  // Simulate in another object's space (converts the live particles); nullptr: world space.
  void SetSimulationSpace(Transform* space);
  // From the simulation space to world space (identity for World).
  Mat4 SpaceToWorld() const;
  Vec3 WorldPosition(const Particle& p) const { return Vec3(SpaceToWorld() * Vec4(p.position, 1.0f)); }

  // Its whole effect is one world-space burst at the start of a single cycle: it can be shown as
  // a shared burst (Effects::EmitBurst) instead of playing itself.
  bool IsOneShotBurst() const;

  // One simulation step (the Effects system calls it).
  void Simulate(float dt);

 private:
  void PlaySelf();
  void Emit(int n, const Mat4& emitterToSpace);
  // A new particle as these settings make it, drawn from `random`; emitterToSpace (and `turn`,
  // its rotation and scale) maps the emission shape from the object into the simulation space.
  Particle NewParticle(Random& random, const Mat4& emitterToSpace, const glm::mat3& turn) const;
  void EnsurePool();

  std::vector<Particle> particles_;
  int count_ = 0;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  bool playing_ = false;
  bool emitting_ = false;
  bool stopActionDone_ = true;
  bool burstDue_ = false;
  Random random_;
  Effects* system_ = nullptr;
  EffectsSlot effectsSlot_;  // its place in the Effects list
  friend class Effects;
};

}  // namespace engine
