/*
 * Keeps a per-frame list of nearby colliders and derives the target from it. OnUpdate gathers
 * first and selects second, so the target comes from this frame's list. The aimers' and skills'
 * queries read the same list, and GetNearestEnemyInAngle also shortens it, so the order of calls
 * within a frame affects what later callers see. After a win or a loss gathering goes on, but the
 * target is frozen and the queries that take an origin return nothing until a revive.
 */
#include "game/player/PlayerEnemyDetection.h"

#include <limits>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/EventManager.h"

namespace game {

namespace {
bool IsEnemyTag(const engine::GameObject& o) {
  return o.CompareTag("Enemy") || o.CompareTag("BossEnemy") || o.CompareTag("LittleEnemy");
}
}  // namespace

DS_FIELDS(PlayerEnemyDetection) {
  r.Field("rotatingObject", &PlayerEnemyDetection::rotatingObject)
      .Required()
      .Doc("its forward is the zero of the aimers' angles");
  r.Field("detectionRange", &PlayerEnemyDetection::detectionRange).Min(0).Doc("units");
  r.Field("enemyLayer", &PlayerEnemyDetection::enemyLayer).LayerMask();
  r.Field("mimicLayer", &PlayerEnemyDetection::mimicLayer).LayerMask();
  r.Field("fieldOfViewAngle", &PlayerEnemyDetection::fieldOfViewAngle).Range(-180, 180).Doc("degrees");
  r.Field("enemyDetectinRing", &PlayerEnemyDetection::enemyDetectinRing).Doc("ground ring showing the range");
  r.Field("enemeyDetectionRingRatio", &PlayerEnemyDetection::enemeyDetectionRingRatio)
      .Doc("the ring's scale is detectionRange / this value");
  r.Check([](const PlayerEnemyDetection& d, engine::CheckContext& ctx) {
    // The negated comparison rejects NaN along with zero and negatives, because OnStart divides by
    // this value. A range of 10 with a ratio of 5 scales the ring to 2.
    if (!(d.enemeyDetectionRingRatio > 0.0f)) {
      ctx.Error("/enemeyDetectionRingRatio", "must be > 0 (got " + std::to_string(d.enemeyDetectionRingRatio) + ")");
    }
  });
}

void PlayerEnemyDetection::OnStart() {
  combineLayerMask = enemyLayer | mimicLayer;
  if (engine::GameObject* ring = enemyDetectinRing.Get()) {
    const float s = detectionRange / enemeyDetectionRingRatio;
    ring->transform().SetLocalScale(engine::Vec3(s));
  }
  Listen(EventManager::OnWin, engine::Handler<>::Of<&PlayerEnemyDetection::EventManager_OnWin>(this));
  Listen(EventManager::OnLose, engine::Handler<>::Of<&PlayerEnemyDetection::EventManager_OnLose>(this));
  Listen(EventManager::Revive, engine::Handler<>::Of<&PlayerEnemyDetection::EventManager_Revive>(this));
}

void PlayerEnemyDetection::OnUpdate() {
  DetectAllTheEnemiesInARange();
  SelectNearestEnemyToTurnTowardsPlayer();
}

void PlayerEnemyDetection::DetectAllTheEnemiesInARange() {
  colliders.clear();
  engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (!physics) return;
  physics->OverlapSphere(transform().Position(), detectionRange, combineLayerMask, scratch_);
  // Stored as Refs because a collider may be destroyed before a later reader gets to it; each
  // reader checks for that.
  for (engine::Collider* c : scratch_) colliders.emplace_back(c);
  hasColliders_ = true;
}

void PlayerEnemyDetection::SelectNearestEnemyToTurnTowardsPlayer() {
  if (gameFinished || !hasColliders_) return;
  const engine::Vec3 origin = transform().Position();
  float best = std::numeric_limits<float>::infinity();
  for (const engine::Ref<engine::Collider>& ref : colliders) {
    engine::Collider* c = ref.Get();
    if (!c || !IsEnemyTag(c->gameObject())) continue;
    const float d = engine::Distance(origin, c->transform().Position());
    if (d < best) {
      closestEnemy = &c->gameObject();
      best = d;
    }
  }
  // The overlap query can accept a collider by its volume, while this test uses its transform's
  // position: with a range of 10, an overlapping enemy positioned at 10.5 is no target. If no
  // enemy was found, best is still infinite and the old target is cleared too.
  if (best > detectionRange) closestEnemy.Reset();
  thereIsAnEnemyToShoot = closestEnemy.Get() != nullptr;
}

// Distances are measured from origin, not from the character. With a minimum of 2 and colliders at
// 1, 5 and 3, the first leaves the list, the second is taken if its angle fits, and the third
// replaces it only if its own angle fits.
engine::Transform* PlayerEnemyDetection::GetNearestEnemyInAngle(engine::Vec3 origin, float minAngle, float maxAngle,
                                                                float minDistanceToShoot) {
  if (gameFinished || !hasColliders_ || !thereIsAnEnemyToShoot) return nullptr;
  const engine::GameObject* model = rotatingObject.Get();
  const engine::Vec3 forward = model ? model->transform().Forward() : transform().Forward();
  const engine::Vec3 up = transform().Up();
  // One pass narrows in place (order kept: later readers this frame see only what is far enough)
  // and picks the nearest kept collider inside the sector. The angle is worked out only for a
  // collider nearer than the best so far: a farther one could not be chosen whatever its angle.
  float best = std::numeric_limits<float>::infinity();
  engine::Transform* nearest = nullptr;
  size_t kept = 0;
  for (size_t i = 0; i < colliders.size(); ++i) {
    engine::Collider* c = colliders[i].Get();
    if (!c) continue;
    const engine::Vec3 position = c->transform().Position();
    const float dist = engine::Distance(origin, position);
    if (!(dist > minDistanceToShoot)) continue;
    colliders[kept++] = colliders[i];
    if (!(dist < best)) continue;
    const engine::Vec3 u = engine::Normalized(position - origin);
    const float a = engine::SignedAngle(forward, u, up);
    // fieldOfViewAngle caps the upper side only; the lower side is bounded by minAngle alone.
    if (a < minAngle || a > maxAngle || a > fieldOfViewAngle) continue;
    nearest = &c->transform();
    best = dist;
  }
  colliders.resize(kept);
  return nearest;
}

// Draws from everything gathered, whatever its tag, even after a win or a loss. The result is null
// if the drawn collider has been destroyed, though others may be alive.
engine::GameObject* PlayerEnemyDetection::GetRandomObjectInARange() {
  if (!hasColliders_ || colliders.empty()) return nullptr;
  const int i = engine().random().Range(0, static_cast<int>(colliders.size()));
  engine::Collider* c = colliders[static_cast<size_t>(i)].Get();
  return c ? &c->gameObject() : nullptr;
}

// Filters before drawing, so a destroyed or distant collider cannot use up the draw. Candidates
// need no enemy tag, but a current target must exist.
engine::GameObject* PlayerEnemyDetection::GetRandomObjectInARange(engine::Vec3 origin, float maxDistance) {
  if (gameFinished || !hasColliders_ || !thereIsAnEnemyToShoot) return nullptr;
  candidates_.clear();
  for (const engine::Ref<engine::Collider>& ref : colliders) {
    engine::Collider* c = ref.Get();
    if (c && engine::Distance(origin, c->transform().Position()) <= maxDistance)
      candidates_.push_back(&c->gameObject());
  }
  if (candidates_.empty()) return nullptr;
  const int i = engine().random().Range(0, static_cast<int>(candidates_.size()));
  return candidates_[static_cast<size_t>(i)];
}

void PlayerEnemyDetection::EventManager_OnWin() { gameFinished = true; }

void PlayerEnemyDetection::EventManager_OnLose() { gameFinished = true; }

void PlayerEnemyDetection::EventManager_Revive() { gameFinished = false; }

}  // namespace game
