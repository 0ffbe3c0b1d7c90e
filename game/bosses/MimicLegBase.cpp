#include "game/bosses/MimicLegBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/Polyline.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {
// The tip returns to its rest place at this speed, units per second, and counts as home this close.
constexpr float kShrinkSpeed = 20.0f;
constexpr float kHomeDistance = 0.2f;
// The tip chases the character at this speed, and faster once it is upon it.
constexpr float kReachSpeed = 20.0f;
constexpr float kHoldSpeed = 40.0f;
constexpr float kHoldDistance = 0.5f;
// The tip holds the character this high above its feet.
constexpr float kHoldHeight = 1.25f;
// Drawn beyond this fraction of the curve, the leg has hold of the character.
constexpr float kHoldProgression = 0.8f;
// The tip's control point sits this much above the tip.
constexpr float kTipLift = 0.05f;
// Where the arch's middle lies between base and tip, and the share of the inner offsets that the
// last two points keep, so the curve settles onto the tip.
constexpr float kArchAt = 0.4f;
constexpr float kFourthOffsetShare = 0.5f;
constexpr float kFifthOffsetShare = 0.25f;
// The legs a leg's curve can be given: more control points than the leg's own seven never occur.
constexpr int kMaxCurveHandles = 16;

engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float f) { return a + (b - a) * f; }
}  // namespace

DS_FIELDS(MimicLegBase) {
  r.Field("attackLegTarget", &MimicLegBase::attackLegTarget).Required().Doc("the leg's tip; the leg moves it");
  r.Field("zeroPoint", &MimicLegBase::zeroPoint).Doc("the tip's rest place");
  r.Field("damage", &MimicLegBase::damage).Min(0).Doc("exact damage of one tick, whatever the character's defense");
  r.Field("damageTime", &MimicLegBase::damageTime).Min(0).Doc("seconds between ticks while the leg holds");
  r.Field("deadVFX", &MimicLegBase::deadVFX).Doc("effect created at the leg when it is switched off");
  r.Field("deadVFX2", &MimicLegBase::deadVFX2).Doc("object shown while the host is dead");
  r.Field("creatureBody", &MimicLegBase::creatureBody).Doc("the host's procedural body (CreatureLegs)");
  r.Field("minDistanceToAttack", &MimicLegBase::minDistanceToAttack)
      .Min(0)
      .Doc("the leg reaches out when the character is closer than this to its base, units");
  r.Field("maxRangeAttackLegAfterConnected", &MimicLegBase::maxRangeAttackLegAfterConnected)
      .Min(0)
      .Doc("the leg lets go when the character is farther than this from its base, units");
  r.Field("legResolution", &MimicLegBase::legResolution)
      .Range(1, 1000)
      .Doc("curve samples per unit of the curve parameter");
  r.Field("legLine", &MimicLegBase::legLine).Doc("polyline that draws the leg");
  r.Field("handlesCount", &MimicLegBase::handlesCount)
      .Range(8, 8)
      .Doc("must be 8: the curve has handlesCount - 1 = 7 control points");
  r.Field("legMinHeight", &MimicLegBase::legMinHeight).Doc("lowest arch height (negative arches upward), units");
  r.Field("legMaxHeight", &MimicLegBase::legMaxHeight).Doc("highest arch height, units");
  r.Field("handleOffsetMinRadius", &MimicLegBase::handleOffsetMinRadius).Min(0).Doc("shortest wriggle offset, units");
  r.Field("handleOffsetMaxRadius", &MimicLegBase::handleOffsetMaxRadius).Min(0).Doc("longest wriggle offset, units");
  r.Field("growCoef", &MimicLegBase::growCoef).Min(0).Doc("per second: how fast the drawn part follows its goal");
  r.Field("progression", &MimicLegBase::progression).Range(0, 1).Doc("drawn fraction of the curve at the start");
  r.Field("minRotSpeed", &MimicLegBase::minRotSpeed).Doc("slowest wriggle turn, degrees per second");
  r.Field("maxRotSpeed", &MimicLegBase::maxRotSpeed).Doc("fastest wriggle turn, degrees per second");
  r.Field("rotationSign", &MimicLegBase::rotationSign).Doc("1 or -1: the wriggle's turning sense");
  r.Field("minOscillationSpeed", &MimicLegBase::minOscillationSpeed)
      .Min(0)
      .Doc("slowest swing of the turning speed, degrees per second");
  r.Field("maxOscillationSpeed", &MimicLegBase::maxOscillationSpeed)
      .Min(0)
      .Doc("fastest swing of the turning speed, degrees per second");
  r.Check([](const MimicLegBase& leg, engine::CheckContext& c) {
    // Either of the two may be the one set wrong: both are named.
    const auto ordered = [&c](float lo, float hi, const char* loName, const char* hiName) {
      if (lo <= hi) return;
      const std::string got = " (got " + std::to_string(lo) + " > " + std::to_string(hi) + ")";
      c.Error(std::string("/") + loName, std::string("must not exceed ") + hiName + got);
      c.Error(std::string("/") + hiName, std::string("must be at least ") + loName + got);
    };
    ordered(leg.minDistanceToAttack, leg.maxRangeAttackLegAfterConnected, "minDistanceToAttack",
            "maxRangeAttackLegAfterConnected");
    ordered(leg.legMinHeight, leg.legMaxHeight, "legMinHeight", "legMaxHeight");
    ordered(leg.handleOffsetMinRadius, leg.handleOffsetMaxRadius, "handleOffsetMinRadius", "handleOffsetMaxRadius");
    ordered(leg.minRotSpeed, leg.maxRotSpeed, "minRotSpeed", "maxRotSpeed");
    ordered(leg.minOscillationSpeed, leg.maxOscillationSpeed, "minOscillationSpeed", "maxOscillationSpeed");
  });
}

void MimicLegBase::OnStart() {
  if (engine::GameObject* player = scene().FindWithTag("Player")) {
    character_ = player;
    playerController = player->GetComponent<PlayerController>();
  }
  engine::GameObject* tip = attackLegTarget.Get();
  const engine::GameObject* rest = zeroPoint.Get();
  if (tip && rest) tip->transform().SetPosition(rest->transform().Position());
  Initialize();
}

void MimicLegBase::Initialize() {
  engine::Random& random = engine().random();
  for (engine::Vec3& offset : handleOffsets) {
    offset = random.OnUnitSphere() * random.Range(handleOffsetMinRadius, handleOffsetMaxRadius);
  }
  legHeight = random.Range(legMinHeight, legMaxHeight);
  rotationSpeed = random.Range(minRotSpeed, maxRotSpeed);
  rotationSign = 1.0f;
  oscillationSpeed = random.Range(minOscillationSpeed, maxOscillationSpeed);
  oscillationProgress = 0.0f;
  // The most samples a curve can have: one per step up to t = 1, one more for the running sum's
  // rounding, and the point at t itself.
  samples_.reserve(static_cast<size_t>(std::max(1, legResolution)) + 2);
  Sethandles();
}

void MimicLegBase::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  const engine::GameObject* character = character_.Get();
  const engine::Vec3 base = transform().Position();
  const float d = character ? engine::Distance(base, character->transform().Position()) : 1e30f;
  // A dying host (killed, or taken by the revive's or the win's sweep) holds no one: the leg lets
  // go and curls up until it is enabled again.
  if (!hostDead_ && HostDying()) LetGo();

  if (seeking && d < minDistanceToAttack) {
    attacking = true;
    seeking = false;
    growTarget = 1.0f;
  }
  if (attacking && d > maxRangeAttackLegAfterConnected) {
    attacking = false;
    giveDamage = false;
    damageTimer = 0.0f;
    seeking = true;
    legShrinking = true;
    growTarget = 0.0f;
  }
  if (giveDamage) {
    damageTimer += dt;
    if (damageTimer > damageTime) {
      damageTimer = 0.0f;
      // The character's damage step takes its defense off every hit: handing it the defense on top
      // makes each tick cost exactly `damage`.
      if (PlayerController* player = playerController.Get()) player->OnTakeDamage(player->Defense() + damage);
    }
  }
  progression += (growTarget - progression) * std::clamp(growCoef * dt, 0.0f, 1.0f);

  if (engine::GameObject* tip = attackLegTarget.Get()) {
    engine::Transform& t = tip->transform();
    if (growTarget == 0.0f && legShrinking) {
      if (const engine::GameObject* rest = zeroPoint.Get()) {
        const engine::Vec3 home = rest->transform().Position();
        t.SetPosition(engine::MoveTowards(t.Position(), home, kShrinkSpeed * dt));
        if (engine::Distance(t.Position(), home) < kHomeDistance) legShrinking = false;
      } else {
        legShrinking = false;
      }
    } else if (growTarget == 1.0f && attacking && character) {
      const engine::Vec3 feet = character->transform().Position();
      const float speed = engine::Distance(t.Position(), feet) < kHoldDistance ? kHoldSpeed : kReachSpeed;
      t.SetPosition(engine::MoveTowards(t.Position(), feet + engine::Vec3(0.0f, kHoldHeight, 0.0f), speed * dt));
      if (progression > kHoldProgression && !giveDamage) giveDamage = true;
    }
  }
  Sethandles();
  Draw();
}

void MimicLegBase::Draw() {
  // The curve is evaluated on copies: the handles stay as they are for the next frame.
  GetSamplePoints(handles, legResolution, progression);
  if (engine::Polyline* line = legLine.Get()) line->SetPositions(samples_);
}

void MimicLegBase::Sethandles() {
  std::array<engine::Vec3, kHandles>& h = handles;
  const engine::GameObject* tip = attackLegTarget.Get();
  h[0] = transform().Position();
  h[6] = (tip ? tip->transform().Position() : h[0]) + engine::Vec3(0.0f, kTipLift, 0.0f);
  h[2] = Lerp(h[0], h[6], kArchAt);
  h[2].y = h[0].y - legHeight;
  h[1] = Lerp(h[0], h[2], 0.5f);
  h[3] = Lerp(h[2], h[6], 0.25f);
  h[4] = Lerp(h[2], h[6], 0.5f);
  h[5] = Lerp(h[2], h[6], 0.75f);
  RotateHandleOffset();
  h[1] += handleOffsets[0];
  h[2] += handleOffsets[1];
  h[3] += handleOffsets[2];
  h[4] += handleOffsets[3] * kFourthOffsetShare;
  h[5] += handleOffsets[4] * kFifthOffsetShare;
}

void MimicLegBase::RotateHandleOffset() {
  const float dt = engine().time().DeltaTime();
  oscillationProgress += dt * oscillationSpeed;
  if (oscillationProgress >= 360.0f) oscillationProgress -= 360.0f;
  const float angle = rotationSpeed * dt * std::cos(glm::radians(oscillationProgress)) + 1.0f;
  for (int i = 0; i < kHandleOffsets; ++i) {
    const engine::Vec3 axis =
        (handles[static_cast<size_t>(i + 2)] - handles[static_cast<size_t>(i)]) * 0.5f * rotationSign;
    // A zero axis (base and tip in one place) turns nothing.
    handleOffsets[static_cast<size_t>(i)] = engine::AngleAxis(angle, axis) * handleOffsets[static_cast<size_t>(i)];
  }
}

std::span<const engine::Vec3> MimicLegBase::GetSamplePoints(std::span<const engine::Vec3> curveHandles, int resolution,
                                                            float t) {
  samples_.clear();
  const size_t n = std::min(curveHandles.size(), static_cast<size_t>(kMaxCurveHandles));
  if (n == 0) return samples_;
  std::array<engine::Vec3, kMaxCurveHandles> copy;
  const auto pointAt = [&](float s) {
    std::copy_n(curveHandles.begin(), n, copy.begin());
    return GetPointOnCurve(std::span<engine::Vec3>(copy.data(), n), s);
  };
  const float step = 1.0f / static_cast<float>(std::max(1, resolution));
  // The running sum, as the curve's own sampling has it: with some resolutions it passes 1 a step
  // early, and the point at t closes the curve either way.
  for (float s = 0.0f; s <= t; s += step) samples_.push_back(pointAt(s));
  samples_.push_back(pointAt(t));
  return samples_;
}

engine::Vec3 MimicLegBase::GetPointOnCurve(std::span<engine::Vec3> curveHandles, float t) {
  if (curveHandles.empty()) return engine::Vec3(0.0f);
  t = std::clamp(t, 0.0f, 1.0f);
  for (size_t count = curveHandles.size(); count > 1; --count) {
    for (size_t i = 0; i + 1 < count; ++i) curveHandles[i] = Lerp(curveHandles[i], curveHandles[i + 1], t);
  }
  return curveHandles[0];
}

void MimicLegBase::EnemyBehaviour_EnemyDeadEvent() {
  if (engine::CreatureLegs* body = creatureBody.Get()) {
    body->SetAllowNewLegs(false);
    body->SetDead(true);
  }
  if (engine::GameObject* goo = deadVFX2.Get()) goo->SetActive(true);
  if (const engine::Transform* parent = transform().Parent()) {
    if (engine::Animator* anim = parent->gameObject().GetComponentInParent<engine::Animator>()) {
      anim->SetTrigger("Death");
    }
  }
  LetGo();
}

void MimicLegBase::LetGo() {
  hostDead_ = true;
  attacking = false;
  seeking = false;
  giveDamage = false;
  damageTimer = 0.0f;
  growTarget = 0.0f;
  legShrinking = true;
}

void MimicLegBase::AttackLeg() { growTarget = 1.0f; }

void MimicLegBase::StopAttack() {
  giveDamage = false;
  damageTimer = 0.0f;
  growTarget = 0.0f;
  legShrinking = true;
}

void MimicLegBase::EnableLeg() {
  if (engine::CreatureLegs* body = creatureBody.Get()) {
    body->SetAllowNewLegs(true);
    body->SetDead(false);
  }
  if (hostDead_) {
    hostDead_ = false;
    seeking = true;
  }
  ListenToHost();
}

}  // namespace game
