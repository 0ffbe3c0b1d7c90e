#pragma once
// A mimic's attack leg: a long tentacle drawn as a Bezier curve through seven control points from
// the leg's base (its own position) to its tip. It lies curled up (nothing drawn) until the
// character comes within minDistanceToAttack of the base; then the tip chases the character and the
// drawn part of the curve grows toward the whole of it. Once more than 0.8 of the curve is drawn the
// leg holds on and hurts the character by exactly `damage` every `damageTime` seconds, its defense
// notwithstanding, until the character is farther than maxRangeAttackLegAfterConnected; then the
// tip goes back to its rest place and the drawn part shrinks back to the base. The inner control
// points carry random offsets that turn slowly about the curve, so the tentacle wriggles.
//
// The boss's leg (MimicBossAttackLeg) and a little mimic's (MimicAttackLeg) run this one algorithm;
// they differ in their host and in what they do when switched off. Both listen to their host's
// EnemyDeadEvent while enabled: the host's procedural body then stops walking and lies dead and the
// goo shows. A dead or dying host holds no one: its leg lets go and withdraws, and reaches again
// only once it is enabled again (a pooled host comes back alive).
//
// Nothing is allocated per frame: the control points are fixed arrays and the curve's samples go
// to a buffer kept for the leg's life.

#include <array>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class CreatureLegs;
class Polyline;
class Template;
template <class C>
class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerController;

class MimicLegBase : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<MimicLegBase>& r);

  // The curve's control points: the two ends and five inner points.
  static constexpr int kHandles = 7;
  static constexpr int kHandleOffsets = 5;

  // The tip of the leg; the leg moves it.
  engine::Ref<engine::GameObject> attackLegTarget;
  // The tip's rest place.
  engine::Ref<engine::GameObject> zeroPoint;
  // Damage of one tick, dealt exactly.
  float damage = 5.0f;
  // Seconds between ticks.
  float damageTime = 1.0f;
  float damageTimer = 0.0f;
  // The leg holds the character and hurts it.
  bool giveDamage = false;
  // Created at the leg's position when the leg is switched off (see the two leg classes).
  const engine::Template* deadVFX = nullptr;
  // Shown while the host is dead.
  engine::Ref<engine::GameObject> deadVFX2;
  // The character's health, found when the leg first starts.
  engine::Ref<PlayerController> playerController;
  // The host's procedural body: stops walking when the host dies, reset when the leg is switched off.
  engine::Ref<engine::CreatureLegs> creatureBody;
  // The leg reaches out when the character is closer than this to its base.
  float minDistanceToAttack = 5.0f;
  // ... and lets go when the character is farther than this; at least minDistanceToAttack.
  float maxRangeAttackLegAfterConnected = 7.0f;
  bool attacking = false;
  bool seeking = true;
  bool legShrinking = false;
  // Curve samples per unit of the curve parameter.
  int legResolution = 10;
  // Draws the leg.
  engine::Ref<engine::Polyline> legLine;
  // Must stay 8: the curve has handlesCount - 1 = 7 control points.
  int handlesCount = 8;
  // Bounds of the arch height; the arch's middle sits legHeight below the base, so a negative
  // height arches the tentacle upward.
  float legMinHeight = -1.8f;
  float legMaxHeight = -0.8f;
  float legHeight = 0.0f;
  std::array<engine::Vec3, kHandles> handles{};
  // Bounds of the lengths of the inner points' random offsets.
  float handleOffsetMinRadius = 0.2f;
  float handleOffsetMaxRadius = 0.7f;
  std::array<engine::Vec3, kHandleOffsets> handleOffsets{};
  // Per second: how fast the drawn part follows its goal.
  float growCoef = 4.0f;
  // 1 while reaching out, 0 otherwise.
  float growTarget = 0.0f;
  // The drawn fraction of the curve, 0..1.
  float progression = 0.0f;
  // Bounds of the offsets' turning speed, degrees per second.
  float minRotSpeed = 30.0f;
  float maxRotSpeed = 80.0f;
  float rotationSpeed = 0.0f;
  float rotationSign = 1.0f;
  // Bounds of the speed at which the turning speed swings, degrees per second.
  float minOscillationSpeed = 40.0f;
  float maxOscillationSpeed = 120.0f;
  float oscillationSpeed = 0.0f;
  // Degrees, 0..360.
  float oscillationProgress = 0.0f;

  void OnStart() override;
  void OnUpdate() override;

  // Lays out the control points and draws the offsets, the arch height and the speeds.
  void Initialize();
  // Rebuilds the control points from the base, the tip and the offsets (turning the offsets on).
  void Sethandles();
  // Turns each inner point's offset a little about the curve.
  void RotateHandleOffset();
  // The curve's points from its start up to `t`, `resolution` per unit of t, then the point at t.
  // The result lives in the leg's own buffer until the next call.
  std::span<const engine::Vec3> GetSamplePoints(std::span<const engine::Vec3> curveHandles, int resolution, float t);
  // The Bezier curve through `curveHandles` at t (clamped to 0..1). Overwrites `curveHandles`.
  static engine::Vec3 GetPointOnCurve(std::span<engine::Vec3> curveHandles, float t);
  // The host has died.
  void EnemyBehaviour_EnemyDeadEvent();
  // Reach out / let go at once (for a scripted use; the leg decides by distance by itself).
  void AttackLeg();
  void StopAttack();

  // The character the leg reaches for (its position, the hold's target), found at start.
  engine::GameObject* Character() const { return character_.Get(); }
  // The sample points drawn last frame.
  std::span<const engine::Vec3> DrawnPoints() const { return samples_; }

 protected:
  // Both leg classes: the body may walk again and is no longer dead; the leg hears its host.
  void EnableLeg();
  // The host's death event is heard from here on, while the leg is enabled.
  virtual void ListenToHost() = 0;
  virtual void StopListeningToHost() = 0;
  // The host is dead or dying.
  virtual bool HostDying() const = 0;

 private:
  void Draw();
  void LetGo();

  engine::Ref<engine::GameObject> character_;
  // The host died since the leg was last enabled: it reaches for no one.
  bool hostDead_ = false;
  std::vector<engine::Vec3> samples_;
};

}  // namespace game
