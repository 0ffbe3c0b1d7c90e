/*
 * Runs a particle effect from a fixed-size pool whose first count_ entries are the live particles.
 * Playing sets playing_ and emitting_; Simulate then ages and moves what is alive, emits what the
 * cycle owes, and ends the play once emission is over and the last particle has died. Particles
 * are stored in the simulation space, so positions pass through SpaceToWorld when that space
 * changes or the emitter's object places new ones. NewParticle changes nothing in the emitter and
 * takes its random stream from the caller.
 */
#include "engine/core/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/Effects.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Cycles a looping emitter may start within one step (a very short cycle in a long frame).
constexpr int kMaxCyclesPerStep = 8;

// Calls fn on the emitters of this object first, then, if asked, on those of its children, depth
// first.
template <class Fn>
void ForEachEmitter(GameObject& o, bool withChildren, Fn&& fn) {
  for (size_t i = 0; i < o.Components().size(); ++i) {
    if (auto* e = dynamic_cast<ParticleEmitter*>(o.Components()[i].get())) fn(*e);
  }
  if (!withChildren) return;
  for (int i = 0; i < o.transform().ChildCount(); ++i)
    ForEachEmitter(o.transform().GetChild(i)->gameObject(), true, fn);
}

}  // namespace

DS_FIELDS(ParticleEmitter) {
  r.Doc("A particle effect; plays on activation unless playOnAwake is off.");
  r.Field("duration", &ParticleEmitter::duration).Min(0.001).Doc("seconds per cycle");
  r.Field("loop", &ParticleEmitter::loop);
  r.Field("playOnAwake", &ParticleEmitter::playOnAwake).Doc("play every time the object is activated");
  r.Field("startLifetime", &ParticleEmitter::startLifetime).Min(0).Doc("seconds, [min, max]");
  r.Field("startSpeed", &ParticleEmitter::startSpeed).Doc("units per second, [min, max]");
  r.Field("startSize", &ParticleEmitter::startSize).Min(0).Doc("world units, [min, max]");
  r.Field("startColor", &ParticleEmitter::startColor);
  r.Field("endColor", &ParticleEmitter::endColor);
  r.Field("endSizeMultiplier", &ParticleEmitter::endSizeMultiplier).Min(0);
  r.Field("rateOverTime", &ParticleEmitter::rateOverTime).Min(0).Doc("particles per second");
  r.Field("burstCount", &ParticleEmitter::burstCount).Min(0).Doc("particles at the start of each cycle");
  r.Field("maxParticles", &ParticleEmitter::maxParticles).Range(1, 10000);
  r.Field("gravity", &ParticleEmitter::gravity).Doc("units per second squared, downward");
  r.Field("drag", &ParticleEmitter::drag).Min(0).Doc("1 / seconds");
  r.Field("shape", &ParticleEmitter::shape);
  r.Field("shapeRadius", &ParticleEmitter::shapeRadius).Min(0);
  r.Field("coneAngleDegrees", &ParticleEmitter::coneAngleDegrees).Range(0, 180);
  r.Field("simulationSpace", &ParticleEmitter::simulationSpace);
  r.Field("customSpace", &ParticleEmitter::customSpace).Doc("the object whose space Custom simulates in");
  r.Field("stopAction", &ParticleEmitter::stopAction).Doc("what happens once it has stopped and its particles died");
  r.Field("additive", &ParticleEmitter::additive);
}

// Copies the settings only. Particles, play state, random stream and list place start fresh, so a
// copy made in mid-play is not playing. A new setting has to be added here too, or copies lose it.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : Component(o),
      duration(o.duration),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      endColor(o.endColor),
      endSizeMultiplier(o.endSizeMultiplier),
      rateOverTime(o.rateOverTime),
      burstCount(o.burstCount),
      maxParticles(o.maxParticles),
      gravity(o.gravity),
      drag(o.drag),
      shape(o.shape),
      shapeRadius(o.shapeRadius),
      coneAngleDegrees(o.coneAngleDegrees),
      simulationSpace(o.simulationSpace),
      customSpace(o.customSpace),
      stopAction(o.stopAction),
      additive(o.additive) {}

void ParticleEmitter::OnCreate() {
  // Its own stream, so effects never shift the game's random sequence.
  Handle h = GetHandle();
  // Index and generation both enter the seed, so an emitter that reuses a handle slot gets a
  // different stream.
  random_.Seed(0x9E3779B97F4A7C15ull ^ (uint64_t{h.index} << 20) ^ h.generation);
  EnsurePool();
}

// Matches the pool to maxParticles, with room for at least one. It runs on creation and when a
// play starts, so a changed maxParticles waits until the next play. Shrinking cuts count_ down
// with the pool, which keeps the live range inside it.
void ParticleEmitter::EnsurePool() {
  size_t want = static_cast<size_t>(std::max(1, maxParticles));
  if (particles_.size() != want) {
    particles_.resize(want);
    count_ = std::min(count_, static_cast<int>(want));
  }
}

void ParticleEmitter::OnEnable() {
  system_ = &Effects::Of(engine());
  // Joining comes first, so that system_ is set and the emitter listed when PlaySelf wakes it.
  system_->Join(this);
  if (playOnAwake) PlaySelf();
}

void ParticleEmitter::OnDisable() {
  if (system_) system_->Leave(this);
  playing_ = emitting_ = false;
  count_ = 0;
  stopActionDone_ = true;
}

// Starts from a clean cycle with the burst due. It does nothing on an inactive emitter or while
// playing_ is set, which lasts until the final particles are gone, not just until emission stops.
void ParticleEmitter::PlaySelf() {
  if (!IsActiveAndEnabled() || playing_) return;
  EnsurePool();
  playing_ = emitting_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
  stopActionDone_ = false;
  burstDue_ = true;
  if (system_) system_->SetAwake(this, true);
}

void ParticleEmitter::Play(bool withChildren) {
  ForEachEmitter(gameObject(), withChildren, [](ParticleEmitter& e) { e.PlaySelf(); });
}

void ParticleEmitter::Stop(bool withChildren, bool clear) {
  ForEachEmitter(gameObject(), withChildren, [clear](ParticleEmitter& e) {
    // Only emission ends here. playing_ stays set, so the next Simulate that finds no particles
    // left finishes the play and runs the stop action, also after a clear.
    e.emitting_ = false;
    if (clear) e.count_ = 0;
  });
}

void ParticleEmitter::Clear(bool withChildren) {
  ForEachEmitter(gameObject(), withChildren, [](ParticleEmitter& e) { e.count_ = 0; });
}

bool ParticleEmitter::IsAlive(bool withChildren) const {
  bool alive = false;
  ForEachEmitter(gameObject(), withChildren,
                 [&alive](ParticleEmitter& e) { alive = alive || e.playing_ || e.count_ > 0; });
  return alive;
}

Mat4 ParticleEmitter::SpaceToWorld() const {
  switch (simulationSpace) {
    case SimulationSpace::Local: return transform().LocalToWorld();
    case SimulationSpace::World: return Mat4(1.0f);
    case SimulationSpace::Custom:
      // With the custom object gone, the space falls back to world.
      if (GameObject* s = customSpace.Get()) return s->transform().LocalToWorld();
      return Mat4(1.0f);
  }
  return Mat4(1.0f);
}

void ParticleEmitter::SetSimulationSpace(Transform* space) {
  // Taken before the space changes, because the conversion goes from the old space to world and
  // from there into the new one. Live particles thus keep their place in the world: with an
  // unrotated, unscaled emitter at x = 5, a local x of 1 becomes 6 in world space.
  const Mat4 before = SpaceToWorld();
  if (space) {
    simulationSpace = SimulationSpace::Custom;
    customSpace = &space->gameObject();
  } else {
    simulationSpace = SimulationSpace::World;
    customSpace.Reset();
  }
  const Mat4 convert = glm::inverse(SpaceToWorld()) * before;
  // The 3x3 part leaves out the translation, which must not be added to velocities.
  const glm::mat3 turn(convert);
  for (int i = 0; i < count_; ++i) {
    particles_[i].position = Vec3(convert * Vec4(particles_[i].position, 1.0f));
    particles_[i].velocity = turn * particles_[i].velocity;
  }
}

bool ParticleEmitter::IsOneShotBurst() const {
  return simulationSpace == SimulationSpace::World && !loop && !(rateOverTime > 0.0f) && burstCount > 0;
}

Particle ParticleEmitter::NewParticle(Random& random, const Mat4& emitterToSpace, const glm::mat3& turn) const {
  Vec3 dir(0.0f, 0.0f, 1.0f), pos(0.0f);
  switch (shape) {
    case EmitterShape::Sphere:
      dir = random.OnUnitSphere();
      pos = dir * random.Range(0.0f, shapeRadius);
      break;
    case EmitterShape::Hemisphere:
      dir = random.OnUnitSphere();
      // Folds the lower half of the sphere onto the upper, so directions lean towards the
      // emitter's own +Y.
      dir.y = std::fabs(dir.y);
      pos = dir * random.Range(0.0f, shapeRadius);
      break;
    case EmitterShape::Cone: {
      float cosMax = std::cos(std::clamp(coneAngleDegrees, 0.0f, 180.0f) * kDegToRad);
      // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone around
      // +Z. At 60 degrees cosMax is 0.5, so a draw of 0.5 gives c = 0.75 and s of about 0.66.
      float c = 1.0f + (cosMax - 1.0f) * random.Value();
      float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
      float phi = random.Range(0.0f, 360.0f) * kDegToRad;
      dir = Vec3(s * std::cos(phi), s * std::sin(phi), c);
      Vec2 disc = random.InsideUnitCircle() * shapeRadius;
      pos = Vec3(disc.x, disc.y, 0.0f);
      break;
    }
    case EmitterShape::Point: dir = random.OnUnitSphere(); break;
  }
  Particle p;
  p.position = Vec3(emitterToSpace * Vec4(pos, 1.0f));
  p.velocity = turn * (dir * random.Range(startSpeed.x, startSpeed.y));
  p.startSize = p.size = random.Range(startSize.x, startSize.y);
  p.color = startColor;
  p.age = 0.0f;
  // The floor keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(1e-3f, random.Range(startLifetime.x, startLifetime.y));
  return p;
}

void ParticleEmitter::Emit(int n, const Mat4& emitterToSpace) {
  const glm::mat3 turn(emitterToSpace);
  const int capacity = static_cast<int>(particles_.size());
  // Particles that no longer fit in the pool are dropped.
  for (int k = 0; k < n && count_ < capacity; ++k) particles_[count_++] = NewParticle(random_, emitterToSpace, turn);
}

void ParticleEmitter::Simulate(float dt) {
  // Also turns away a NaN step, which a test for dt <= 0 would let through.
  if (!(dt > 0.0f)) return;
  // Age and move the live particles.
  Vec3 fall(0.0f);
  if (gravity != 0.0f && count_ > 0) {
    // Turns the world's downward pull into the simulation space, so particles fall down in the
    // world even when that space is rotated.
    fall = glm::mat3(glm::inverse(SpaceToWorld())) * Vec3(0.0f, -gravity, 0.0f);
  }
  // Dividing instead of subtracting means strong drag or a long step never reverses the motion:
  // drag 2 over 0.5 s halves the velocity.
  const float slow = drag > 0.0f ? 1.0f / (1.0f + drag * dt) : 1.0f;
  for (int i = 0; i < count_;) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the hole and i stays put, so the moved one is stepped next.
      // This does not keep the particles in order of age.
      p = particles_[--count_];
      continue;
    }
    p.velocity = (p.velocity + fall * dt) * slow;
    p.position += p.velocity * dt;
    float t = p.age / p.lifetime;
    p.color = startColor + (endColor - startColor) * t;
    p.size = p.startSize * (1.0f + (endSizeMultiplier - 1.0f) * t);
    ++i;
  }

  // Emission follows ageing, so new particles are first shown at age 0.
  if (emitting_) {
    // From the emitter's object to the simulation space; worked out once something is emitted.
    Mat4 emitterToSpace(1.0f);
    bool haveEmitterToSpace = simulationSpace == SimulationSpace::Local;
    auto emit = [&](int n) {
      if (n <= 0 || count_ >= static_cast<int>(particles_.size())) return;  // nothing would come out
      if (!haveEmitterToSpace) {
        emitterToSpace = glm::inverse(SpaceToWorld()) * transform().LocalToWorld();
        haveEmitterToSpace = true;
      }
      Emit(n, emitterToSpace);
    };
    // A cycle of zero length would never use up any time.
    const float cycle = std::max(1e-3f, duration);
    float left = dt;
    // Each pass covers one cycle or what is left of the step. A looping 0.1 s cycle in a 0.25 s
    // step takes three passes of 0.1, 0.1 and 0.05 s, each with its burst. Time beyond the cycle
    // limit is dropped.
    for (int cycles = 0; cycles < kMaxCyclesPerStep && emitting_; ++cycles) {
      if (burstDue_) {
        emit(burstCount);
        burstDue_ = false;
      }
      float end = std::min(cycleTime_ + left, cycle);
      emitDebt_ += rateOverTime * (end - cycleTime_);
      left -= end - cycleTime_;
      cycleTime_ = end;
      int n = static_cast<int>(emitDebt_);
      // The fraction carries over: 30 per second at 0.02 s steps owes 0.6, then 1.2, which emits
      // one and keeps 0.2. The whole part is taken off even when the pool is full, so no backlog
      // builds up.
      emitDebt_ -= static_cast<float>(n);
      emit(n);
      if (cycleTime_ < cycle) break;
      if (!loop) {
        emitting_ = false;
        break;
      }
      cycleTime_ = 0.0f;
      burstDue_ = true;
      // When the step ends exactly with the cycle, the next burst waits for the next step.
      if (left <= 0.0f) break;
    }
  }

  if (playing_ && !emitting_ && count_ == 0) {
    // The play state is settled and the emitter asleep before the stop action, which may switch
    // off or destroy this very object.
    playing_ = false;
    if (system_) system_->SetAwake(this, false);
    if (!stopActionDone_) {
      stopActionDone_ = true;
      if (stopAction == StopAction::Deactivate) {
        gameObject().SetActive(false);
      } else if (stopAction == StopAction::Destroy) {
        scene().Destroy(&gameObject());
      }
    }
  }
}

}  // namespace engine
