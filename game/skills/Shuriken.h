#pragma once
// One throwing star. On the ring it only spins; thrown (SetTargetAndShoot) it leaves its slot and
// flies straight at the point it was aimed at, without following the enemy. The first regular
// enemy it enters takes its damage and the star is spent; it is spent too when it arrives within
// 0.1 of the point or flies farther than maxRangeToMove from where it left. A spent star stops
// hurting and vanishes while its trail fades where it stopped; then it goes back to its ring's
// stock, where the next reload takes it, so throwing and refilling make nothing new in play.
// Stars on the ring keep their trigger switched off: only a thrown star hurts.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class ShirukensParent;

class Shuriken : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Shuriken>& r);

  Shuriken() = default;
  // Designer fields only.
  Shuriken(const Shuriken& other)
      : Component(other), speed(other.speed), trailEffect(other.trailEffect), maxRangeToMove(other.maxRangeToMove) {}

  // Units per second.
  float speed = 10.0f;
  // Shown while the star flies.
  engine::Ref<engine::GameObject> trailEffect;
  float damage = 0.0f;
  engine::Vec3 targetPosition{0.0f};
  engine::Vec3 startPosition{0.0f};
  bool fired = false;

  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void SetTargetAndShoot(engine::Vec3 trgt, float newDamage);

  // The ring whose stock the star goes back to when spent.
  void SetRing(ShirukensParent* ring) { ring_ = ring; }
  // Back on the ring in `slot`, whole again and waiting.
  void PutOnRing(engine::GameObject& slot);
  float MaxRangeToMove() const { return maxRangeToMove; }
  // Thrown, or fading after a throw: not on the ring and not in the stock.
  bool Spent() const { return spent_; }

 private:
  void Spend();
  void ShowStar(bool shown);
  void SwitchTrigger(bool on);

  // Units.
  float maxRangeToMove = 12.0f;
  engine::Ref<ShirukensParent> ring_;
  bool spent_ = false;
  float fadeLeft_ = 0.0f;
};

}  // namespace game
