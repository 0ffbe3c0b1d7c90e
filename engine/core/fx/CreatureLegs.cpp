/*
 * Steps a small state machine per leg: an empty slot grows a leg, a full-grown leg stays planted,
 * and a leg left behind or on a dead body withers until its slot is empty. The Effects system
 * drives it between OnEnable and OnDisable. Each step first derives the velocity from how far the
 * object moved, since that velocity shifts the ideal spots against which planted feet are then
 * measured. Walking legs fill the first half of the array, and the legs they replace fill the
 * second half.
 */
#include "engine/core/fx/CreatureLegs.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/fx/Effects.h"

namespace engine {
namespace {
// Also applied wherever `maxLegs` is used, because code can set the field directly, past the range
// below.
constexpr int kMaxLegs = 32;
Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }
}  // namespace

DS_FIELDS(CreatureLegs) {
  r.Doc("A procedural many-legged body: grows and recycles walking legs around the moving object.");
  r.Field("maxLegs", &CreatureLegs::maxLegs).Range(1, kMaxLegs);
  r.Field("legReach", &CreatureLegs::legReach).Min(0).Doc("centre to a foot's ideal spot, units");
  r.Field("stepDistance", &CreatureLegs::stepDistance).Min(0.01).Doc("how far a foot may fall behind, units");
  r.Field("strideLead", &CreatureLegs::strideLead).Min(0).Doc("seconds of motion a new foot is placed ahead");
  r.Field("hipHeight", &CreatureLegs::hipHeight);
  r.Field("hipRadius", &CreatureLegs::hipRadius).Min(0);
  r.Field("kneeLift", &CreatureLegs::kneeLift);
  r.Field("growSeconds", &CreatureLegs::growSeconds).Min(0.001);
  r.Field("groundOffset", &CreatureLegs::groundOffset);
  r.Field("allowNewLegs", &CreatureLegs::allowNewLegs);
  r.Field("dead", &CreatureLegs::dead);
}

// Copies the settings only. Legs, angles and the place in the Effects list start fresh, so a copy
// doesn't pass for the listed original; a new setting must be added here too.
CreatureLegs::CreatureLegs(const CreatureLegs& o)
    : Component(o),
      maxLegs(o.maxLegs),
      legReach(o.legReach),
      stepDistance(o.stepDistance),
      strideLead(o.strideLead),
      hipHeight(o.hipHeight),
      hipRadius(o.hipRadius),
      kneeLift(o.kneeLift),
      growSeconds(o.growSeconds),
      groundOffset(o.groundOffset),
      allowNewLegs(o.allowNewLegs),
      dead(o.dead) {}

void CreatureLegs::OnCreate() {
  Handle h = GetHandle();
  // Seeded from the handle, so bodies with different handles get different leg angles.
  random_.Seed(0xA0761D6478BD642Full ^ (uint64_t{h.index} << 24) ^ h.generation);
  Layout();
}

void CreatureLegs::Layout() {
  const int n = std::clamp(maxLegs, 1, kMaxLegs);
  // Slot k holds a walking leg; slot n + k the one it replaced, withering away.
  legs_.assign(static_cast<size_t>(2 * n), CreatureLeg{});
  slotAngles_.resize(static_cast<size_t>(n));
  const float spacing = 360.0f / static_cast<float>(n);
  for (int k = 0; k < n; ++k) {
    // With 8 legs the spacing is 45 degrees and the jitter at most 11.25 either way, so neighbours
    // stay at least about 22.5 apart.
    slotAngles_[k] = spacing * static_cast<float>(k) + random_.Range(-0.25f, 0.25f) * spacing;
  }
}

void CreatureLegs::OnEnable() {
  system_ = &Effects::Of(engine());
  system_->Join(this);
  // Movement made while disabled must not count as one huge step.
  havePosition_ = false;
}

void CreatureLegs::OnDisable() {
  if (system_) system_->Leave(this);
}

void CreatureLegs::Reset() {
  for (CreatureLeg& leg : legs_) leg = CreatureLeg{};
  havePosition_ = false;
  velocity_ = Vec3(0.0f);
}

int CreatureLegs::LegCount() const {
  int n = 0;
  for (const CreatureLeg& leg : legs_) n += leg.state != LegState::None;
  return n;
}

Vec3 CreatureLegs::Hip(int slot) const {
  // Flattening a tilted body's direction shortens it; normalizing restores the full radius.
  Vec3 out = Flat(transform().Rotation() * (Euler(0.0f, slotAngles_[slot], 0.0f) * kForward));
  return transform().Position() + kUp * hipHeight + Normalized(out) * hipRadius;
}

Vec3 CreatureLegs::IdealFoot(int slot) const {
  Vec3 out = Normalized(Flat(transform().Rotation() * (Euler(0.0f, slotAngles_[slot], 0.0f) * kForward)));
  // At 2 units per second and a lead of 0.35 seconds the spot lies 0.7 units further along the
  // motion.
  Vec3 p = transform().Position() + out * legReach + velocity_ * strideLead;
  p.y = transform().Position().y + groundOffset;
  return p;
}

void CreatureLegs::Simulate(float dt) {
  // Also turns away a NaN, and protects the division by `dt` below.
  if (!(dt > 0.0f)) return;
  // A changed leg count starts over: the present legs vanish without withering.
  if (static_cast<int>(slotAngles_.size()) != std::clamp(maxLegs, 1, kMaxLegs)) Layout();
  const Vec3 pos = transform().Position();
  if (havePosition_) {
    velocity_ = Flat(pos - lastPosition_) / dt;
  } else {
    velocity_ = Vec3(0.0f);
    havePosition_ = true;
  }
  lastPosition_ = pos;

  const int n = static_cast<int>(slotAngles_.size());
  // A step of 0.025 seconds with `growSeconds` at 0.25 changes growth by 0.1, so a leg takes about
  // ten steps.
  const float growStep = dt / std::max(1e-3f, growSeconds);
  const bool mayGrow = allowNewLegs && !dead;
  // Walking slots come first, so a leg handed over in this pass reaches its withering slot later
  // in the same pass and starts shrinking at once.
  for (int k = 0; k < 2 * n; ++k) {
    CreatureLeg& leg = legs_[k];
    const bool walking = k < n;
    switch (leg.state) {
      case LegState::None:
        if (walking && mayGrow) {
          leg.state = LegState::Growing;
          leg.growth = 0.0f;
          leg.foot = IdealFoot(k);
        }
        break;
      case LegState::Growing:
        if (dead) {
          leg.state = LegState::Withering;
          break;
        }
        // A growing leg isn't checked for distance; it can be replaced only once planted.
        leg.growth = std::min(1.0f, leg.growth + growStep);
        if (leg.growth >= 1.0f) leg.state = LegState::Planted;
        break;
      case LegState::Planted:
        if (dead) {
          // On death the leg withers in its own slot, from whatever growth it had.
          leg.state = LegState::Withering;
        } else if (walking && Distance(leg.foot, IdealFoot(k)) > stepDistance) {
          // Left behind: hand it to the withering slot and grow a new one ahead.
          CreatureLeg old = leg;
          old.state = LegState::Withering;
          // Overwrites a leg still withering there, which then disappears early.
          legs_[n + k] = old;
          if (mayGrow) {
            leg = CreatureLeg{};
            leg.state = LegState::Growing;
            leg.foot = IdealFoot(k);
          } else {
            // The slot stays empty until the None case above may grow a leg again.
            leg = CreatureLeg{};
          }
        }
        break;
      case LegState::Withering:
        leg.growth = std::max(0.0f, leg.growth - growStep);
        if (leg.growth <= 0.0f) leg = CreatureLeg{};
        break;
    }
    if (leg.state != LegState::None) {
      // Hips follow the body while feet stay put; `k % n` gives a withering leg the angle of the
      // slot it came from.
      leg.hip = Hip(k % n);
      leg.knee = (leg.hip + leg.foot) * 0.5f + kUp * kneeLift;
    }
  }
}

}  // namespace engine
