/*
 * Moves a star through three states kept in two flags: waiting (neither fired nor spent_), flying
 * (both set) and fading (spent_ alone). SetTargetAndShoot begins the flight, OnUpdate moves the
 * star until Spend ends it, and OnUpdate then counts fadeLeft_ down before the ring gets the
 * object back. PutOnRing clears both flags and shows again what Spend hid, so the same object can
 * be thrown many times.
 */
#include "game/skills/Shuriken.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/Trail.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"
#include "game/skills/ShirukensParent.h"

namespace game {

namespace {
// A star counts as arrived this close to its aim point.
constexpr float kArrivalDistance = 0.1f;
// Degrees per second about its own right axis, on the ring and in flight.
constexpr float kSpinSpeed = 100.0f;
}  // namespace

DS_FIELDS(Shuriken) {
  r.Doc("A throwing star of the shuriken ring.");
  r.Field("speed", &Shuriken::speed).Min(0).Doc("units per second");
  r.Field("maxRangeToMove", &Shuriken::maxRangeToMove).Min(0).Doc("units from where it left before it is spent");
  r.Field("trailEffect", &Shuriken::trailEffect).Doc("shown while flying; fades where the star stops");
}

void Shuriken::OnCreate() {
  // Waiting on the ring, a star passes through the crowd.
  SwitchTrigger(false);
  if (engine::GameObject* trail = trailEffect.Get()) trail->SetActive(false);
}

void Shuriken::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  // spent_ is set from the throw on, so fired must be tested too: only a stopped star fades.
  // Without a trail fadeLeft_ is 0 and the fade ends in the first update after Spend.
  if (spent_ && !fired) {
    fadeLeft_ -= dt;
    if (fadeLeft_ > 0.0f) return;
    // Cleared before the hand-over, so Spent() reads false once the star lies in the stock.
    spent_ = false;
    if (ShirukensParent* ring = ring_.Get()) {
      ring->ReturnSpentStar(gameObject());
    } else {
      scene().Destroy(&gameObject());
    }
    return;
  }
  engine::Transform& t = transform();
  t.Rotate(engine::kRight, kSpinSpeed * dt, false);
  if (!fired) return;
  const engine::Vec3 at = engine::MoveTowards(t.Position(), targetPosition, speed * dt);
  t.SetPosition(at);
  if (engine::Distance(at, targetPosition) < kArrivalDistance || engine::Distance(at, startPosition) > maxRangeToMove)
    Spend();
}

void Shuriken::OnTriggerEnter(engine::Collider& other) {
  // Spend clears fired, so a second contact after the hit is ignored and one throw damages at most
  // one enemy.
  if (!fired || !other.CompareTag("Enemy")) return;
  Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>();
  if (!enemy) return;
  enemy->OnTakeDamage(damage, false);
  Spend();
}

void Shuriken::SetTargetAndShoot(engine::Vec3 trgt, float newDamage) {
  // Leaving the slot frees the star from the ring's turning; its range is measured from this spot.
  transform().SetParent(nullptr, true);
  startPosition = transform().Position();
  damage = newDamage;
  targetPosition = trgt;
  fired = true;
  spent_ = true;
  if (engine::GameObject* trail = trailEffect.Get()) trail->SetActive(true);
  SwitchTrigger(true);
}

void Shuriken::PutOnRing(engine::GameObject& slot) {
  engine::Transform& t = transform();
  t.SetParent(&slot.transform(), false);
  t.SetLocalPosition(engine::Vec3(0.0f));
  t.SetLocalRotation(engine::kIdentity);
  fired = false;
  spent_ = false;
  ShowStar(true);
  if (engine::GameObject* trail = trailEffect.Get()) trail->SetActive(false);
  SwitchTrigger(false);
  gameObject().SetActive(true);
}

void Shuriken::Spend() {
  fired = false;
  SwitchTrigger(false);
  ShowStar(false);
  // The trail stays where the star stopped and fades over its own time.
  const engine::GameObject* trail = trailEffect.Get();
  const engine::Trail* line = trail && trail->ActiveSelf() ? trail->GetComponent<engine::Trail>() : nullptr;
  fadeLeft_ = line ? line->time : 0.0f;
}

// Switches direct children only and leaves the root active, because OnUpdate must still run the
// fade. The trail is skipped so that it can fade in place.
void Shuriken::ShowStar(bool shown) {
  const engine::GameObject* trail = trailEffect.Get();
  engine::Transform& t = transform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    engine::GameObject& child = t.GetChild(i)->gameObject();
    if (&child != trail) child.SetActive(shown);
  }
}

void Shuriken::SwitchTrigger(bool on) {
  if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(on);
}

}  // namespace game
