/*
 * Holds what bosses share: health and death, the chase and strike, the draw of a special attack,
 * summoning and the aimed shot. A few flags tie these together. performing marks a running attack
 * and stays set until that attack's last stage clears it; move and attack remember which trigger
 * was sent, so it is not sent in every frame. dead is final and is tested again before little
 * enemies or a bullet are created, since routines and animation events can still arrive after the
 * kill.
 */
#include "game/bosses/BossEnemy.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/bosses/BossAimStrip.h"
#include "game/bosses/BossSpawnPool.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/LittleEnemyController.h"
#include "game/enemies/SpriteScaler.h"
#include "game/enemies/WholePointHit.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerController.h"
#include "game/weapons/BossBullet.h"

namespace game {

namespace {
constexpr float kDamagePopupHeight = 3.0f;
// A strike that started within the strike reach still lands this far out (circling radius + 5):
// stepping back during the swing is not enough.
constexpr float kStrikeHitReach = 5.0f;
// Summon markers sit this high over the ground, lying flat.
constexpr float kMarkerHeight = 0.1f;
constexpr float kSummonDelaySeconds = 0.5f;
// Slerp share per second: a frame of 1/60 s turns the boss about a sixth of the remaining angle.
constexpr float kTurnFactor = 10.0f;
}  // namespace

DS_FIELDS(BossEnemy) {
  r.Field("agent", &BossEnemy::agent).Doc("path-following agent; default: the one on this object");
  r.Field("destinationSetter", &BossEnemy::destinationSetter)
      .Doc(
          "circling destination setter; its radius is the base of the distance thresholds; default: the one on "
          "this object");
  r.Field("anim", &BossEnemy::anim).Doc("animation controller receiving the boss's triggers");
  r.Field("enemyCollider", &BossEnemy::enemyCollider).Doc("hit volume, off once dead");
  r.Field("enemyHealth", &BossEnemy::enemyHealth).Min(1).Doc("whole hit points");
  r.Field("enemyPower", &BossEnemy::enemyPower).Min(0).Doc("damage of one melee strike");
  r.Field("availableAttacks", &BossEnemy::availableAttacks)
      .Count(1, 64)
      .Doc("special attacks drawn uniformly by entry (a kind listed twice is twice as likely)");
  r.Field("spriteScaler", &BossEnemy::spriteScaler).Doc("floating health bar and target marker");
  r.Field("damagePopup", &BossEnemy::damagePopup).Doc("the damage-number popup");
}

void BossEnemy::OnCreate() {
  // A reference that is already set is kept; only an empty one is filled from this object.
  if (agent.IsNull()) agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (destinationSetter.IsNull()) destinationSetter = gameObject().GetComponent<engine::CirclingDestinationSetter>();
}

bool BossEnemy::OnAnimationEvent(std::string_view function) { return HandleBaseAnimationEvent(function); }

// Returns true when the name was handled here, so a caller with more events of its own knows which
// are left to it.
bool BossEnemy::HandleBaseAnimationEvent(std::string_view function) {
  if (function == "OnAttackAnimationCallback") {
    OnAttackAnimationCallback();
    return true;
  }
  if (function == "OnDeathAnimationCallBack") {
    OnDeathAnimationCallBack();
    return true;
  }
  return false;
}

void BossEnemy::OnStart() {
  if (engine::GameObject* player = scene().FindWithTag("Player")) {
    character_ = player;
    playerController = player->GetComponent<PlayerController>();
  }
  if (engine::CirclingDestinationSetter* setter = destinationSetter.Get()) setter->SetTarget(character_.Get());
  spawnPool_ = &BossSpawnPool::In(scene());
  // Records the undamaged health, which OnTakeDamage passes along with each hit.
  originalHealth = enemyHealth;
  if (SpriteScaler* marker = spriteScaler.Get()) marker->SetEnemyHealthSlider(1.0f);
  // Matches the Walk trigger, so the first ChaseAndStrikeStep out of reach does not send a travel
  // trigger again.
  move = true;
  SetTrigger("Walk");
}

float BossEnemy::DistanceToCharacter() const {
  const engine::GameObject* character = character_.Get();
  // With no character the distance is far beyond the reach tests, so the boss keeps travelling and
  // its strikes miss.
  if (!character) return 1e30f;
  return engine::Distance(transform().Position(), character->transform().Position());
}

float BossEnemy::CirclingRadius() const {
  const engine::CirclingDestinationSetter* setter = destinationSetter.Get();
  return setter ? setter->Radius() : 0.0f;
}

void BossEnemy::OnTakeDamage(float damageAmount, bool criticHit) {
  if (dead) return;
  TakeWholePointHit(enemyHealth, originalHealth, spriteScaler.Get(), damagePopup.Get(), transform().Position(),
                    kDamagePopupHeight, damageAmount, criticHit);
  // The hit changes enemyHealth in place. Death is tested as exactly zero, so the health must not
  // be left negative.
  if (enemyHealth == 0) Die();
}

void BossEnemy::Die() {
  if (SpriteScaler* marker = spriteScaler.Get()) marker->ResetIndicator();
  if (engine::Collider* c = enemyCollider.Get()) c->SetEnabled(false);
  // Set before anything is raised: a hit arriving from a handler of the win, or later in the same
  // frame, finds the boss dead and is ignored, so the win is raised once.
  dead = true;
  // The object lives on until the death animation's event calls OnDeathAnimationCallBack, so it
  // has to stand still meanwhile.
  SetAgentStopped(true);
  SetTrigger("Die");
  EventManager::WinEvent();
  if (EnemySpawner* spawner = scene().FindObjectOfType<EnemySpawner>()) spawner->EventManager_Revive();
  KillAllLittleEnemies();
  EnemyDeadEvent.Raise();
}

// Draws one kind and starts it. Each draw is logged, also a MeleeAttack that starts nothing.
void BossEnemy::PerformAttack() {
  if (dead) return;
  const AttackType type = SelectAnAttackType();
  switch (type) {
    case AttackType::AreaAttack: AreaAttack(); break;
    case AttackType::AreaFallAttack: AreaFallAttack(); break;
    case AttackType::LittleEnemiesSpawnAttack: LittleEnemiesSpawnAttack(); break;
    case AttackType::RangeAttack: RangeAttack(); break;
    // Strikes come from the chase, never from this choice: the turn passes.
    case AttackType::MeleeAttack: break;
  }
  // Built in place: a new string per attack would be the fight's only allocation.
  char line[64];
  const std::string_view name = AttackTypeName(type);
  // snprintf returns the length it wanted, which may exceed the buffer, or a negative value on
  // error; the clamp below keeps the view within 0 to 63 characters. "RangeAttack performed" gives
  // 21. The precision argument is there because a string_view need not end in a null.
  const int n = std::snprintf(line, sizeof line, "%.*s performed", static_cast<int>(name.size()), name.data());
  log().Info(std::string_view(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1))));
}

AttackType BossEnemy::SelectAnAttackType() {
  // An empty list is refused by the content check; a boss built in code without one only strikes.
  if (availableAttacks.empty()) return AttackType::MeleeAttack;
  // The upper bound is excluded: three entries give index 0, 1 or 2.
  const int index = engine().random().Range(0, static_cast<int>(availableAttacks.size()));
  return availableAttacks[static_cast<size_t>(index)];
}

// These base attacks only mark the boss as busy. A derived attack that sets performing must clear
// it when it ends, as EndAimedShot and SpawnLittleEnemies do.
void BossEnemy::NormalAttack() {
  if (!dead) performing = true;
}
void BossEnemy::AreaAttack() {
  if (!dead) performing = true;
}
void BossEnemy::AreaFallAttack() {
  if (!dead) performing = true;
}
void BossEnemy::RangeAttack() {
  if (!dead) performing = true;
}
void BossEnemy::LittleEnemiesSpawnAttack() {
  if (!dead) performing = true;
}

void BossEnemy::KillAllLittleEnemies() {
  std::vector<LittleEnemyController*> littles;
  scene().FindObjectsOfType(littles);
  for (LittleEnemyController* little : littles) ReturnToPool(little->gameObject());
}

BossSpawnPool& BossEnemy::SpawnPool() {
  // The pool found in OnStart is reused; a reference that is empty is looked up again and kept.
  if (BossSpawnPool* pool = spawnPool_.Get()) return *pool;
  BossSpawnPool& pool = BossSpawnPool::In(scene());
  spawnPool_ = &pool;
  return pool;
}

void BossEnemy::WarmPool(const engine::Template* prefab, int count) { SpawnPool().Warm(prefab, count); }

engine::GameObject* BossEnemy::SpawnFromPool(const engine::Template* prefab, engine::Vec3 position,
                                             engine::Quat rotation) {
  return SpawnPool().Take(prefab, position, rotation);
}

void BossEnemy::ReturnToPool(engine::GameObject& object) { BossSpawnPool::Release(object); }

void BossEnemy::OnDeathAnimationCallBack() {
  dead = true;
  scene().Destroy(&gameObject());
}

// Sends its attack and travel triggers only when the boss crosses the threshold. With a circling
// radius of 3 and a strikeReach of 2 it attacks below 5 units and travels from 5 up. While it
// stays inside, attack remains set and no new trigger is sent.
void BossEnemy::ChaseAndStrikeStep(float strikeReach, std::string_view travelTrigger, std::string_view travelClipName) {
  if (DistanceToCharacter() < CirclingRadius() + strikeReach) {
    if (!attack) {
      move = false;
      attack = true;
      SetTrigger("Attack");
    }
  } else if (!move) {
    move = true;
    attack = false;
    SetTrigger(travelTrigger);
  } else if (!travelClipName.empty()) {
    const engine::Animator* a = anim.Get();
    // Brings the run back when another clip is playing during travel.
    if (a && a->CurrentClipName(0) != travelClipName) SetTrigger("Run");
  }
}

void BossEnemy::StrikeHit() {
  // Measured anew at the hit, so a character who got far enough away during the swing takes no
  // damage: at radius 3 that is 8 units or more.
  if (DistanceToCharacter() < CirclingRadius() + kStrikeHitReach) {
    if (PlayerController* player = playerController.Get()) player->OnTakeDamage(static_cast<float>(enemyPower));
  }
}

void BossEnemy::AttackTimerStep(float& timer, float cooldown) {
  timer += engine().time().DeltaTime();
  if (timer > cooldown) {
    // Reset before the attack, with the excess dropped, so one long frame gives one attack.
    timer = 0.0f;
    PerformAttack();
  }
}

// Stops the boss, marks the spawn points and leaves the rest to SpawnLittleEnemies. The little
// enemies use the same points as the markers, which is why points is filled here and read later.
// False means the boss was dead and nothing was changed.
bool BossEnemy::Summon(EnemySpawner* spawner, std::vector<engine::Vec3>& points, int count, float radius,
                       const engine::Template* marker, const engine::Template* littleEnemy,
                       std::string_view travelTrigger, float markerRadius) {
  if (dead) return false;
  SetAgentStopped(true);
  SetTrigger("Rage");
  points.clear();
  performing = true;
  // Free when the boss warmed the pool at its set-up, as it should.
  WarmPool(marker, count);
  WarmPool(littleEnemy, count);
  for (int i = 0; i < count; ++i) {
    engine::Vec3 point = transform().Position();
    if (spawner) {
      point = spawner->SpawnOnACircleOfOrigin(transform(), radius);
    } else {
      // Normalising the random point turns it into a direction, so spawns lie on the ring and not
      // inside it: (0.6, 0.8) with radius 5 gives 3 along x and 4 along z. The height is world
      // zero.
      const engine::Vec2 d = engine::Normalized(engine().random().InsideUnitCircle());
      point = {point.x + d.x * radius, 0.0f, point.z + d.y * radius};
    }
    points.push_back(point);
    engine::GameObject* disc =
        SpawnFromPool(marker, point + engine::Vec3(0.0f, kMarkerHeight, 0.0f), engine::Euler(90.0f, 0.0f, 0.0f));
    CircleMeshGenerator* circle = disc ? disc->GetComponent<CircleMeshGenerator>() : nullptr;
    if (circle && markerRadius >= 0.0f) {
      // Sized, and gone after the circle's own display time: back to the pool rather than destroyed.
      circle->SetCircle(markerRadius, false);
      BossSpawnPool::In(scene()).GiveAfter(*disc, circle->destroyAfterXSec);
    } else if (circle) {
      // As the template makes it: a pooled disc another attack sized (the dragon's rain shares
      // the template) gets the template's radius back.
      const CircleMeshGenerator* made = marker->Prototype<CircleMeshGenerator>();
      // Comparing first spares a disc that still has the template's radius a rebuild.
      if (made && circle->radius != made->radius) circle->SetCircle(made->radius, false);
    }
  }
  StartRoutine(SpawnLittleEnemies(&points, littleEnemy, travelTrigger));
  return true;
}

// The points and the text behind travelTrigger are only referred to, not copied, so they must stay
// alive and unchanged for the half second this waits.
engine::Routine BossEnemy::SpawnLittleEnemies(std::vector<engine::Vec3>* points, const engine::Template* littleEnemy,
                                              std::string_view travelTrigger) {
  co_await engine::WaitSeconds{kSummonDelaySeconds};
  // Death is final: a boss killed while its summon was pending brings no one into the won level.
  if (dead) co_return;
  for (const engine::Vec3& p : *points) SpawnFromPool(littleEnemy, p, engine::kIdentity);
  SetAgentStopped(false);
  SetTrigger(travelTrigger);
  // The derived boss is told before performing is cleared, so its cooldown is armed by the time
  // its update runs again.
  SummonFinished();
  performing = false;
}

// First of the four stages of an aimed shot: this, then AimedShotStep while aiming is set,
// FireAimedShot for the bullet and EndAimedShot to finish. performing stays set from here until
// the last. The flag and the timer belong to the caller.
void BossEnemy::BeginAimedShot(bool& aiming, float& aimTimer, engine::Component* strip, engine::GameObject* indicator) {
  if (dead) return;
  performing = true;
  SetAgentStopped(true);
  aiming = true;
  aimTimer = 0.0f;
  SetTrigger("Aim");
  bosses::ResetAimStrip(strip);
  if (indicator) indicator->SetActive(true);
}

void BossEnemy::AimedShotStep(bool& aiming, float& aimTimer, float aimTime, engine::Component* strip) {
  TurnTowardsCharacter();
  aimTimer += engine().time().DeltaTime();
  if (aimTimer > aimTime) {
    // Ends the aim but not the attack: performing stays set, and the strip stops following in the
    // same frame as the shot is triggered.
    aiming = false;
    aimTimer = 0.0f;
    SetTrigger("RangeAttack");
    bosses::SetAimStripFollowing(strip, false);
  }
}

void BossEnemy::FireAimedShot(const engine::Template* bullet, const engine::GameObject* muzzle, float damage) {
  // A boss killed before its shot frame never fires.
  if (dead || !bullet) return;
  // With no muzzle the bullet leaves from the boss's own position and rotation.
  const engine::Transform& from = muzzle ? muzzle->transform() : transform();
  engine::GameObject* shot = SpawnFromPool(bullet, from.Position(), from.Rotation());
  if (BossBullet* b = shot ? shot->GetComponent<BossBullet>() : nullptr) b->SetBullet(damage, playerController.Get());
}

void BossEnemy::EndAimedShot(engine::Component* strip, engine::GameObject* indicator) {
  // After death the agent stays stopped; the death's end hides the indicator.
  if (dead) return;
  performing = false;
  SetAgentStopped(false);
  if (indicator) indicator->SetActive(false);
  bosses::SetAimStripFollowing(strip, true);
}

void CheckNotAboveItsMaximum(engine::CheckContext& c, std::string_view minName, int min, std::string_view maxName,
                             int max) {
  // Equal values pass. With 5 and 3 the message reads "must not exceed maxLittleEnemies (got 5 >
  // 3)" under /minLittleEnemies.
  if (min <= max) return;
  c.Error("/" + std::string(minName), "must not exceed " + std::string(maxName) + " (got " + std::to_string(min) +
                                          " > " + std::to_string(max) + ")");
}

void BossEnemy::PrepareSummons(std::vector<engine::Vec3>& points, int maxLittleEnemies, const engine::Template* marker,
                               const engine::Template* littleEnemy) {
  // Kept for the whole fight, so a summon only writes into it.
  points.reserve(static_cast<size_t>(std::max(maxLittleEnemies, 0)));
  // Markers last a second, little enemies until they burst.
  WarmPool(marker, maxLittleEnemies * 2);
  // For a maximum of 4 this readies 8 markers and 12 little enemies, so a summon can overlap what
  // is left of earlier ones.
  WarmPool(littleEnemy, maxLittleEnemies * 3);
  const int delay = engine().random().Range(kFirstSummonMinSeconds, kFirstSummonMaxSecondsExclusive);
  // Die does not cancel this call, so the attack it starts has to test dead itself.
  Invoke([this] { LittleEnemiesSpawnAttack(); }, static_cast<float>(delay));
}

// Gives true once per cooldown and then disarms itself; coolingDown must be set again, as
// AlienBoss does in SummonFinished, before it counts anew.
bool BossEnemy::SummonCooldownElapsed(bool& coolingDown, float& counter, float cooldown) {
  if (!coolingDown || dead) return false;
  counter += engine().time().DeltaTime();
  if (counter <= cooldown) return false;
  counter = 0.0f;
  coolingDown = false;
  return true;
}

void BossEnemy::TurnTowardsCharacter() {
  const engine::GameObject* character = character_.Get();
  if (!character) return;
  engine::Vec3 to = character->transform().Position() - transform().Position();
  to.y = 0.0f;
  // A character right above or below leaves no direction to normalise.
  if (!engine::IsNonZero(to)) return;
  const engine::Quat goal = engine::LookRotation(engine::Normalized(to));
  transform().SetRotation(engine::Slerp(transform().Rotation(), goal, engine().time().DeltaTime() * kTurnFactor));
}

void BossEnemy::SetTrigger(std::string_view name) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

void BossEnemy::SetAgentStopped(bool stopped) {
  if (engine::NavMeshAgent* a = agent.Get()) a->SetStopped(stopped);
}

}  // namespace game
