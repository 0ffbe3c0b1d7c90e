/*
 * Creates fireballs under a pivot, keeps them spaced on a circle and turns them every frame. Each
 * new ball goes through AddRotatingObject, which records it, places the ring again, sets its
 * particles' space and gives it the current damage. rotatingObjects and damage_ are the shared
 * state behind placement, turning and damage.
 */
#include "game/skills/FireballsController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "game/skills/RingPlacement.h"
#include "game/skills/RotatingFireball.h"

namespace game {

DS_FIELDS(FireballsController) {
  r.Doc("The fireball ring: fireballs evenly on a turning circle around the pivot.");
  r.Field("fireballPrefab", &FireballsController::fireballPrefab)
      .Required()
      .Doc("one fireball (RotatingFireball on its root)");
  r.Field("centralObject", &FireballsController::centralObject)
      .Doc("centre; the fireballs' particles live in its space");
  r.Field("firaballsParent", &FireballsController::firaballsParent).Required().Doc("the turning pivot");
  r.Field("initialFireballsCount", &FireballsController::initialFireballsCount)
      .Min(0)
      .Max(100)
      .Doc("fireballs at start");
  r.Field("radius", &FireballsController::radius).Min(0).Doc("units");
  r.Field("rotationSpeed", &FireballsController::rotationSpeed).Doc("degrees per second");
  r.Check([](const FireballsController& c, engine::CheckContext& ctx) {
    CheckRingPrefab<RotatingFireball>(c.fireballPrefab, "/fireballPrefab", "RotatingFireball", ctx);
  });
}

// The ball list stays out of the copy, otherwise two rings would move the same balls.
FireballsController::FireballsController(const FireballsController& other)
    : Component(other),
      fireballPrefab(other.fireballPrefab),
      centralObject(other.centralObject),
      firaballsParent(other.firaballsParent),
      initialFireballsCount(other.initialFireballsCount),
      radius(other.radius),
      rotationSpeed(other.rotationSpeed) {}

void FireballsController::OnStart() {
  // Remembers the designer speed as the base that speed upgrades add to.
  originalRotatingSpeed = rotationSpeed;
  rotatingObjects.reserve(RingCapacity(initialFireballsCount));
  for (int i = 0; i < initialFireballsCount; ++i) {
    // A ball that could not be made is skipped, so the list holds no empty entry from here.
    if (engine::GameObject* fireball = CreateFireball()) AddRotatingObject(*fireball);
  }
  // Adding a ball already places the ring, so this call matters when the start count is 0 and none
  // was added.
  PositionObjects();
}

void FireballsController::OnUpdate() {
  RingDeveloperKeys(
      engine().input(), rotationSpeed, originalRotatingSpeed, radius, [this] { AddRotatingObject(); },
      [this] { PositionObjects(); });
  RotateObjects();
}

void FireballsController::UpdateDamage(float newDamage) {
  // Stored even when the ring is still empty, because later balls read it when they are added.
  damage_ = newDamage;
  for (const engine::Ref<engine::GameObject>& ref : rotatingObjects) {
    if (engine::GameObject* object = ref.Get()) {
      if (RotatingFireball* fireball = object->GetComponentInChildren<RotatingFireball>(true))
        fireball->SetDamage(newDamage);
    }
  }
}

void FireballsController::AddRotatingObject() {
  if (engine::GameObject* fireball = CreateFireball()) AddRotatingObject(*fireball);
}

void FireballsController::AddRotatingObject(engine::GameObject& object) {
  // Listed before the placing, so the spacing counts the new ball: going from three to four
  // narrows the gaps from 120 to 90 degrees.
  rotatingObjects.emplace_back(&object);
  PositionObjects();
  // The flames trail behind the turning ball in the hero's space, not the world's.
  if (engine::GameObject* centre = centralObject.Get()) {
    std::vector<engine::ParticleEmitter*> emitters;
    object.GetComponentsInChildren<engine::ParticleEmitter>(emitters, true);
    for (engine::ParticleEmitter* e : emitters) e->SetSimulationSpace(&centre->transform());
  }
  if (RotatingFireball* fireball = object.GetComponentInChildren<RotatingFireball>(true)) fireball->SetDamage(damage_);
}

void FireballsController::PositionObjects() { PlaceRing(centralObject, firaballsParent, rotatingObjects, radius); }

void FireballsController::RotateObjects() {
  // Speed times frame time gives this frame's angle: 60 degrees per second over 0.02 seconds is
  // 1.2 degrees.
  TurnRing(centralObject, firaballsParent, rotatingObjects, rotationSpeed * engine().time().DeltaTime());
}

// Returns null without a prefab or pivot, and both callers check for it. The ball is made as a
// child of the pivot, which AddRotatingObject expects.
engine::GameObject* FireballsController::CreateFireball() {
  engine::GameObject* pivot = firaballsParent.Get();
  if (!fireballPrefab || !pivot) return nullptr;
  return fireballPrefab->Instantiate(scene(), &pivot->transform());
}

}  // namespace game
