#pragma once
// The pooled hit effect bullets leave on every hit. It plays when switched on and goes back to its
// pool when switched off; its particles switch the object off when they finish, so every effect
// returns by itself. A spark burst in world space that switches its object off when done (the
// bullets' hit sparks) goes to the effects' shared burst ring instead, and the effect switches
// itself off once the burst's time is up and its sparks are gone. The pool switches each new effect
// off once after making it: that first switch-off only marks the effect as made.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/fx/Effects.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class ObjectPool;

class ExplosionVFXController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ExplosionVFXController>& r);

  ExplosionVFXController() = default;
  // Designer fields only.
  ExplosionVFXController(const ExplosionVFXController& other)
      : Component(other), explosionEffect(other.explosionEffect) {}

  engine::Ref<engine::ParticleEmitter> explosionEffect;
  // The pool it returns to.
  engine::Ref<ObjectPool> explosionPoolcontroller;
  bool firstSpawn = true;

  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

  void SetExplosionEffect(ObjectPool* poolcontroller);
  // Its sparks are showing: in the shared ring or on its own emitter.
  bool Showing() const;

 private:
  engine::Effects::Burst burst_;
  bool inRing_ = false;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
};

}  // namespace game
