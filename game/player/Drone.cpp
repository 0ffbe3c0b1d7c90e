/*
 * Moves the drone in one of three modes, tried in a fixed order each frame: carrying, fetching,
 * hovering. The flags only move it forward: goToPlayerHead ends the hover, arrival sets
 * goNewLevel, and nothing here clears either one. The height it climbs to is taken once, at start,
 * so it doesn't depend on where the character was picked up.
 */
#include "game/player/Drone.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
constexpr float kCarryHeight = 5.0f;
constexpr float kPickUpHeight = 3.0f;
constexpr float kArrivalDistance = 0.1f;
// The hover turns when within this of a bound.
constexpr float kTurnSlack = 0.2f;
// Applied to moveSpeed: at 6 units per second the climb runs at 3.
constexpr float kClimbSpeedFactor = 0.5f;
}  // namespace

DS_FIELDS(Drone) {
  r.Field("playerTransform", &Drone::playerTransform).Required().Doc("the character, under a holder object");
  r.Field("minYaxis", &Drone::minYaxis).Doc("lower hover height");
  r.Field("maxYaxis", &Drone::maxYaxis).Doc("upper hover height");
  r.Field("dir", &Drone::dir).Doc("starts hovering upward");
  r.Field("animSpeed", &Drone::animSpeed).Min(0).Doc("hover speed, units per second");
  r.Field("moveSpeed", &Drone::moveSpeed).Min(0).Doc("units per second");
}

void Drone::OnStart() { upValue = transform().Position().y + kCarryHeight; }

void Drone::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  engine::Transform& t = transform();
  const engine::Vec3 p = t.Position();
  if (goNewLevel) {
    if (p.y < upValue) {
      // MoveTowards stops exactly on upValue, so the height test above fails on the next frame and
      // forward flight takes over.
      t.SetPosition(engine::MoveTowards(p, engine::Vec3(p.x, upValue, p.z), kClimbSpeedFactor * moveSpeed * dt));
    } else {
      t.SetPosition(engine::MoveTowards(p, p + t.Forward(), moveSpeed * dt));
    }
    return;
  }
  if (goToPlayerHead) {
    engine::GameObject* player = playerTransform.Get();
    if (!player) return;
    const engine::Vec3 target = player->transform().Position() + engine::kUp * kPickUpHeight;
    if (engine::Distance(p, target) < kArrivalDistance) {
      goNewLevel = true;
      // The arrival frame still makes the last move below; the carrying branch starts on the next
      // frame. A character without a parent is not attached.
      if (engine::Transform* holder = player->transform().Parent()) holder->SetParent(&t, true);
    }
    t.SetPosition(engine::MoveTowards(p, target, moveSpeed * dt));
    // The weight is a share of the turn still left, so the rotation eases in: at moveSpeed 5 and
    // 0.02 s it is 0.1 per frame.
    t.SetRotation(engine::QuatLerp(t.Rotation(), player->transform().Rotation(), dt * moveSpeed));
    return;
  }
  // Heads for the bound it was heading for before any turn this frame.
  const float bound = dir ? maxYaxis : minYaxis;
  // With a band of 1 to 2, a rise turns once it is past about 1.8 and a fall once it is below
  // about 1.2. A large step can't skip the turn, because MoveTowards ends on the bound, which is
  // inside the slack.
  if (dir && std::abs(p.y - maxYaxis) <= kTurnSlack) dir = !dir;
  if (!dir && std::abs(p.y - minYaxis) <= kTurnSlack) dir = !dir;
  t.SetPosition(engine::MoveTowards(p, engine::Vec3(p.x, bound, p.z), animSpeed * dt));
}

}  // namespace game
