/*
 * Carries a pick-up from its drop to its effect. Created finds the character, moves the item under
 * the shared container, kicks it and starts the settle timer. After that OnUpdate drives it from
 * four flags: CollectItem starts the back-away and fly-in legs, DirectCollect the straight flight,
 * and both end in Arrive, which applies the effect and then calls Remove. Remove hands the item to
 * its pool or destroys it. A pooled item goes through PrepareForReuse, is placed and switched on,
 * and then gets Dropped, which repeats the creation step.
 */
#include "game/collectables/CollectableItem.h"

#include <cmath>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/collectables/PickUpPool.h"
#include "game/player/PlayerCollector.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"

namespace game {

DS_FIELDS(CollectableItem) {
  r.Doc("A pick-up: kicked out when created, collected by touch (back away, then in) or by a magnet.");
  r.Field("itemCollider", &CollectableItem::itemCollider).Required().Doc("the item's solid collider (tag \"Gem\")");
  r.Field("rb", &CollectableItem::rb).Required().Doc("the item's body");
  r.Field("canNotCollectWithMagnet", &CollectableItem::canNotCollectWithMagnet).Doc("a magnet leaves it in place");
  r.Field("animSpeed", &CollectableItem::animSpeed).Min(0).Doc("units per second of the collection movements");
  r.Field("distanceToMoveAway", &CollectableItem::distanceToMoveAway).Min(0).Doc("length of the back-away leg, units");
}

// Flags, target, pool link and drop number are not copied, so a copy made from an item in
// mid-flight starts at rest and belongs to no pool until SetPool is called. New designer fields
// have to be added to this list.
CollectableItem::CollectableItem(const CollectableItem& other)
    : Component(other),
      itemCollider(other.itemCollider),
      rb(other.rb),
      canNotCollectWithMagnet(other.canNotCollectWithMagnet),
      animSpeed(other.animSpeed),
      distanceToMoveAway(other.distanceToMoveAway) {}

void CollectableItem::OnStart() { Created(); }

void CollectableItem::Created() {
  engine::GameObject* player = nullptr;
  if (PlayerController* controller = PlayerController::Instance.Get()) player = &controller->gameObject();
  // The movement component serves as a fallback when no PlayerController is registered. If neither
  // exists, target is empty and the item stays uncollectable, since both flights return early
  // without a target.
  if (!player) {
    if (PlayerMovement* movement = scene().FindObjectOfType<PlayerMovement>()) player = &movement->gameObject();
  }
  target = player;
  if (player) collector = player->GetComponent<PlayerCollector>();
  // Every loose item sits under one container, where the magnet looks for them.
  if (PlayerCollector* c = collector.Get()) {
    if (engine::GameObject* parent = c->collectibleItemParent.Get()) transform().SetParent(&parent->transform());
  }
  engine::Random& random = engine().random();
  // rx and rz lie within 0.3 of zero, so the push is mostly upward: at most 90 sideways on each
  // axis against 300 up. The same two numbers tilt the spin, up to 75 on each side axis against
  // 250 about the vertical.
  const float rx = random.Range(-kKickSpread, kKickSpread);
  const float rz = random.Range(-kKickSpread, kKickSpread);
  if (engine::RigidBody* body = rb.Get()) {
    // Continuous-force mode: both act for one physics step.
    body->AddForce(engine::Vec3(rx * kKickForce, kKickForce, rz * kKickForce), engine::ForceMode::Force);
    body->AddTorque(engine::Vec3(rx * kKickTorque, kKickTorque, rz * kKickTorque), engine::ForceMode::Force);
  }
  // The drop number ties the timer to this drop. If an item is returned after 1 second and dropped
  // again, drops_ has gone from 0 to 1, so the first timer finds a mismatch and does not freeze
  // the item early in its new fall.
  Invoke(
      [self = engine::Ref<CollectableItem>(this), drop = drops_] {
        CollectableItem* item = self.Get();
        if (item && item->drops_ == drop) item->DisableRigidbodyAfterXSec();
      },
      kSettleSeconds);
}

void CollectableItem::OnUpdate() {
  // An item that arrived is gone (destroyed, or switched off in its pool) within the same step.
  if (collecting && !directCollect) CollectingAnim();
  if (!gameObject().IsAlive()) return;
  if (directCollect) DirectCollecting();
  if (!gameObject().IsAlive()) return;
  if (transform().Position().y < kFallOutHeight) Remove();
}

void CollectableItem::CollectItem() {
  if (collecting) return;
  // As a trigger the collider no longer blocks anything, so the item can fly into the character
  // without pushing against it.
  if (engine::Collider* c = itemCollider.Get()) c->SetTrigger(true);
  const engine::Vec3 position = transform().Position();
  engine::Vec3 direction(0.0f);
  if (engine::GameObject* player = target.Get()) {
    const engine::Vec3 toPlayer = player->transform().Position() - position;
    const float length = std::sqrt(toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y + toPlayer.z * toPlayer.z);
    // Guards the division when item and character share a position. The direction then stays zero,
    // and the back-away leg only brings the item to height 0.5.
    if (length > kSamePlaceDistance) direction = toPlayer / length;
  }
  // For an item at (4, 0.2, 0) and a character at (1, 0.2, 0) the direction is (-1, 0, 0), so the
  // target is (5.5, 0.5, 0). The direction is normalised with its height part, so a height
  // difference shortens the sideways distance.
  targetPosition = engine::Vec3(position.x - direction.x * distanceToMoveAway, kBackAwayHeight,
                                position.z - direction.z * distanceToMoveAway);
  collecting = true;
  goback = true;
}

// Has no guard on collecting, so it also works on an item that was already touched. Setting
// collecting makes a later CollectItem return at once.
void CollectableItem::DirectCollect() {
  if (engine::Collider* c = itemCollider.Get()) c->SetEnabled(false);
  collecting = true;
  directCollect = true;
}

void CollectableItem::DisableRigidbodyAfterXSec() {
  if (engine::RigidBody* body = rb.Get()) body->SetKinematic(true);
}

void CollectableItem::CollectingAnim() {
  const float step = animSpeed * engine().time().DeltaTime();
  if (goback) {
    const engine::Vec3 position = transform().Position();
    // The leg ends within 0.1 of its target. At the default speed a level leg of 1.5 units takes
    // about 0.08 seconds.
    if (engine::Distance(position, targetPosition) > kBackAwayReach) {
      transform().SetPosition(engine::MoveTowards(position, targetPosition, step));
    } else {
      goback = false;
      gotoplayer = true;
    }
  }
  // A separate test rather than an else, so the frame that ends the back-away leg already makes
  // the first move towards the character.
  if (gotoplayer) {
    engine::GameObject* player = target.Get();
    if (!player) return;
    // Read anew each frame, so the item follows a character who keeps moving.
    const engine::Vec3 playerPosition = player->transform().Position();
    const engine::Vec3 position = transform().Position();
    if (engine::Distance(position, playerPosition) <= kArrivalDistance) {
      gotoplayer = false;
      Arrive();
    } else {
      transform().SetPosition(engine::MoveTowards(position, playerPosition, step));
    }
  }
}

void CollectableItem::DirectCollecting() {
  engine::GameObject* player = target.Get();
  if (!player) return;
  const engine::Vec3 playerPosition = player->transform().Position();
  const engine::Vec3 position = transform().Position();
  // The straight flight goes on until 0.1 units from the character's position, closer than the 0.5
  // that ends the two-leg flight.
  if (engine::Distance(position, playerPosition) > kDirectArrivalDistance) {
    transform().SetPosition(engine::MoveTowards(position, playerPosition, animSpeed * engine().time().DeltaTime()));
  } else {
    gotoplayer = false;
    Arrive();
  }
}

void CollectableItem::WarnNoReceiver(const char* typeName) {
  log().Warning(std::string(Type().name) + ": no " + typeName + " on the character; the pick-up had no effect");
}

void CollectableItem::Arrive() {
  // Destruction (or the return to the pool) stops the item's frame steps at once, so the effect is
  // applied exactly once.
  if (!gameObject().IsAlive()) return;
  // The effect comes first, while the item is still in play; Remove may destroy it or hand it back
  // to the pool.
  ItemCollected();
  Remove();
}

void CollectableItem::Remove() {
  collecting = goback = gotoplayer = directCollect = false;
  if (PickUpPool* pool = pool_.Get()) {
    pool->Return(gameObject());
  } else {
    scene().Destroy(&gameObject());
  }
}

void CollectableItem::SetPool(PickUpPool* pool, const engine::Template* prefab) {
  pool_ = pool;
  poolTemplate_ = prefab;
}

void CollectableItem::PrepareForReuse() {
  // Raising the number before anything else makes settle timers of earlier drops stale.
  ++drops_;
  collecting = goback = gotoplayer = directCollect = false;
  targetPosition = engine::Vec3(0.0f);
  // Undoes both ways of collecting: CollectItem leaves the collider a trigger, DirectCollect
  // leaves it disabled.
  if (engine::Collider* c = itemCollider.Get()) {
    c->SetTrigger(false);
    c->SetEnabled(true);
  }
  // The settle timer may have left the body kinematic, which would keep the new kick from moving
  // it. Clearing both velocities stops motion from the last drop being added to that kick.
  if (engine::RigidBody* body = rb.Get()) {
    body->SetKinematic(false);
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
  }
}

void CollectableItem::Dropped() {
  // An item that has not started yet gets Created from OnStart; calling it here as well would kick
  // it twice and start two timers.
  if (IsStarted()) Created();
}

}  // namespace game
