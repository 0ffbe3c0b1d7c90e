#pragma once
// CreatureLegs: a procedural many-legged body (the mimic boss and its little mimics). While the
// object moves (its agent walks it), walking legs are grown around the body and recycled: a foot
// stays planted until the body has left it `stepDistance` behind its ideal spot, then that leg
// withers away and a new one grows at a spot ahead in the direction of motion. Simulated by the
// Effects system on scaled time; legs are plain data for the renderer (Legs()).
//
// The game needs three controls:
//   allowNewLegs   off: no new legs grow (existing ones still wither when left behind)
//   dead           on: every leg withers and none grows; the body lies still
//   Reset()        drops every leg at once; they grow again next update when allowed
// Feet stand on the plane at the object's height + `groundOffset`.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/fx/EffectsSlot.h"

namespace engine {

class Effects;

enum class LegState : uint8_t { None, Growing, Planted, Withering };

struct CreatureLeg {
  Vec3 hip{0.0f};       // world: where it leaves the body
  Vec3 knee{0.0f};      // world: the raised middle joint
  Vec3 foot{0.0f};      // world: where it stands (planted spot)
  float growth = 0.0f;  // 0..1: how much of the leg exists (draw hip -> knee -> foot up to it)
  LegState state = LegState::None;
};

class CreatureLegs : public Component {
 public:
  static constexpr const char* kTypeName = "CreatureLegs";
  static void DescribeFields(TypeBuilder<CreatureLegs>& r);

  int maxLegs = 8;            // 1..32
  float legReach = 1.6f;      // distance from the body's centre to a foot's ideal spot
  float stepDistance = 0.9f;  // how far a foot may fall behind its ideal spot
  float strideLead = 0.35f;   // seconds of motion a new foot is placed ahead
  float hipHeight = 0.8f;     // hips above the object's origin
  float hipRadius = 0.35f;    // hips around the centre
  float kneeLift = 0.6f;      // knees above the straight hip-foot line
  float growSeconds = 0.25f;  // to grow or wither a leg
  float groundOffset = 0.0f;
  bool allowNewLegs = true;
  bool dead = false;

  CreatureLegs() = default;
  CreatureLegs(const CreatureLegs& other);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetAllowNewLegs(bool allow) { allowNewLegs = allow; }
  void SetDead(bool isDead) { dead = isDead; }
  bool IsDead() const { return dead; }
  void Reset();

  std::span<const CreatureLeg> Legs() const { return legs_; }
  int LegCount() const;  // legs that exist (growing, planted or withering)
  Vec3 Velocity() const { return velocity_; }

  void Simulate(float dt);

 private:
  void Layout();  // slots for maxLegs (again when it changed)
  Vec3 IdealFoot(int slot) const;
  Vec3 Hip(int slot) const;

  std::vector<CreatureLeg> legs_;
  std::vector<float> slotAngles_;  // degrees about up, per slot
  Vec3 lastPosition_{0.0f};
  Vec3 velocity_{0.0f};
  bool havePosition_ = false;
  Random random_;
  Effects* system_ = nullptr;
  EffectsSlot effectsSlot_;  // its place in the Effects list
  friend class Effects;
};

}  // namespace engine
