/*
 * Collects electric balls from a character in the trigger zone, then runs powered for a limited
 * time and hits the nearest colliders with lightning. The trigger callbacks set the presence
 * flags, and OnUpdate turns them into drawn balls, PowerUp, Strike and PowerDown. While powered,
 * each frame selects targets again and re-aims the bolts, but damage lands only when its own timer
 * runs out. The bolts are made once in OnStart and switched on and off after that.
 */
#include "game/weapons/TeslaTowerController.h"

#include <algorithm>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/tween/Tween.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/Enemy.h"
#include "game/skills/PlayerSkillController.h"

namespace game {

namespace {
constexpr float kIndicatorTweenSeconds = 0.3f;
constexpr float kIdleIndicatorScale = 1.0f;
constexpr float kPoweredIndicatorScale = 3.0f;

// Squared distances sort in the same order as real ones, so the square root is not needed.
float SquaredDistance(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d = a - b;
  return glm::dot(d, d);
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

DS_FIELDS(TeslaTowerController) {
  r.Doc(
      "A turret powered with the electric balls the character carries: it draws one ball at a time while the "
      "character stands in its trigger zone, then strikes the nearest enemies with lightning for a while.");
  r.Field("activated", &TeslaTowerController::activated).Doc("starts powered");
  r.Field("activateTime", &TeslaTowerController::activateTime).Min(0).Doc("seconds one powering lasts");
  r.Field("electricBallToActivate", &TeslaTowerController::electricBallToActivate)
      .Min(1)
      .Doc("balls needed to power the tower (the label always reads n/3)");
  r.Field("getElectricBallTime", &TeslaTowerController::getElectricBallTime)
      .Min(0)
      .Doc("seconds in the zone per ball drawn");
  r.Field("damage", &TeslaTowerController::damage).Min(0).Doc("one strike deals damage to damage + 2");
  r.Field("damageInterval", &TeslaTowerController::damageInterval).Min(0).Doc("seconds between strikes");
  r.Field("detectionRange", &TeslaTowerController::detectionRange).Min(0).Doc("radius of the strike zone, units");
  r.Field("maxEnemyToGiveDamageAtTheSameTime", &TeslaTowerController::maxEnemyToGiveDamageAtTheSameTime)
      .Min(0)
      .Max(64)
      .Doc("bolts, and enemies struck at once");
  r.Field("teslaVFX", &TeslaTowerController::teslaVFX).Doc("shown while powered");
  r.Field("rangeIndicator", &TeslaTowerController::rangeIndicator).Doc("ground marker, scale 1 idle, 3 powered");
  r.Field("itemIndicatorIcon", &TeslaTowerController::itemIndicatorIcon).Doc("ball icon, shown while idle");
  r.Field("loadingCircle", &TeslaTowerController::loadingCircle).Doc("remaining powered time (fill fraction)");
  r.Field("itemCountIndicatorText", &TeslaTowerController::itemCountIndicatorText).Doc("balls received, \"n/3\"");
  r.Field("enemyLayer", &TeslaTowerController::enemyLayer).LayerMask();
  r.Field("mimicLayer", &TeslaTowerController::mimicLayer).LayerMask();
  r.Field("lightningSourceTransform", &TeslaTowerController::lightningSourceTransform)
      .Required()
      .Doc("the tip, where every bolt starts");
  r.Field("lightningPrefab", &TeslaTowerController::lightningPrefab)
      .Required()
      .Doc("template with a LightningBolt on its root");
  // Rejects a template without a LightningBolt at its root when the content is checked, since
  // OnStart skips instances that have none.
  r.Check([](const TeslaTowerController& t, engine::CheckContext& ctx) {
    if (t.lightningPrefab && !t.lightningPrefab->Prototype<engine::LightningBolt>()) {
      ctx.Error("/lightningPrefab",
                "must be a template with LightningBolt on its root (\"" + t.lightningPrefab->Name() + "\" has none)");
    }
  });
}

// Timers, the ball count, the presence flags, the merged mask and the bolts stay at their
// defaults, and the copy makes its own bolts in OnStart. A new designer field must be added to
// this list too, or copies lose its value.
TeslaTowerController::TeslaTowerController(const TeslaTowerController& other)
    : Component(other),
      activated(other.activated),
      activateTime(other.activateTime),
      electricBallToActivate(other.electricBallToActivate),
      getElectricBallTime(other.getElectricBallTime),
      damage(other.damage),
      damageInterval(other.damageInterval),
      detectionRange(other.detectionRange),
      maxEnemyToGiveDamageAtTheSameTime(other.maxEnemyToGiveDamageAtTheSameTime),
      teslaVFX(other.teslaVFX),
      rangeIndicator(other.rangeIndicator),
      itemIndicatorIcon(other.itemIndicatorIcon),
      loadingCircle(other.loadingCircle),
      itemCountIndicatorText(other.itemCountIndicatorText),
      enemyLayer(other.enemyLayer),
      mimicLayer(other.mimicLayer),
      lightningSourceTransform(other.lightningSourceTransform),
      lightningPrefab(other.lightningPrefab) {}

engine::Transform* TeslaTowerController::Tip() {
  engine::GameObject* tip = lightningSourceTransform.Get();
  return tip ? &tip->transform() : nullptr;
}

void TeslaTowerController::OnStart() {
  // The masks are bit sets, so one overlap query with their union finds colliders on either layer.
  combineLayerMask = enemyLayer | mimicLayer;
  colliders.reserve(64);
  const int bolts = std::max(maxEnemyToGiveDamageAtTheSameTime, 0);
  selectedEnemiesToGiveDamage.reserve(static_cast<size_t>(bolts));
  lightningSources.reserve(static_cast<size_t>(bolts));
  engine::Transform* tip = Tip();
  if (!tip || !lightningPrefab) {
    log().Warning("TeslaTowerController on \"" + gameObject().name + "\": no tip or bolt template; it cannot strike");
    return;
  }
  // Bolts are parented to the tip and reused for the tower's whole life; SelectTargets only
  // changes their end object and their on state.
  for (int i = 0; i < bolts; ++i) {
    engine::GameObject* made = lightningPrefab->Instantiate(scene(), tip->Position(), engine::kIdentity, tip);
    engine::LightningBolt* bolt = made ? made->GetComponent<engine::LightningBolt>() : nullptr;
    if (!bolt) continue;
    bolt->SetStartObject(&tip->gameObject());
    lightningSources.emplace_back(bolt);
  }
}

void TeslaTowerController::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  PlayerSkillController* skills = PlayerSkillController::Instance.Get();
  // The ball check is cached here and refreshed only after a draw, so OnUpdate does not ask the
  // skill controller every frame.
  playerHasBall = skills && skills->PlayerHasElectricBall();
  playerInRange = true;
}

void TeslaTowerController::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playerInRange = false;
  // Time toward an unfinished draw is lost on leaving, while currentElectricBall is kept.
  electricBallTimer = 0.0f;
}

// The powered clock runs first, so a tower that expires this frame no longer strikes in it. The
// early returns keep Strike to one call per frame, which matters because DealDamage adds the frame
// time on each call.
void TeslaTowerController::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  if (activated) {
    activateTimer += dt;
    // The circle shows the time left: 2.5 s into a 10 s powering gives 1 - 0.25 = 0.75. A zero
    // activateTime would divide by zero, so it shows empty.
    if (engine::Image* circle = loadingCircle.Get())
      circle->SetFillAmount(activateTime > 0.0f ? 1.0f - activateTimer / activateTime : 0.0f);
    if (activateTimer > activateTime) PowerDown();
  }
  if (playerInRange) {
    if (activated) {
      Strike();
      return;
    }
    if (playerHasBall) {
      electricBallTimer += dt;
      if (electricBallTimer > getElectricBallTime) {
        // Time beyond the threshold is dropped, so each ball needs a full interval of its own.
        electricBallTimer = 0.0f;
        PlayerSkillController* skills = PlayerSkillController::Instance.Get();
        engine::Transform* tip = Tip();
        if (skills) skills->GetElectericBall(tip ? tip->Position() : transform().Position());
        ++currentElectricBall;
        SetCountText(currentElectricBall);
        // Equality is enough because the count rises by one at a time and PowerUp sets it back to
        // zero. With 3 balls needed, the third draw powers the tower, and the first strike comes
        // on the next frame.
        if (currentElectricBall == electricBallToActivate) {
          PowerUp();
          return;
        }
        playerHasBall = skills && skills->PlayerHasElectricBall();
      }
    }
  }
  if (activated) Strike();
}

// The range ring grows first and the time circle appears when that tween ends; without a ring the
// circle appears at once. The callback captures the reference by value and checks it again,
// because it runs later.
void TeslaTowerController::PowerUp() {
  if (engine::GameObject* ring = rangeIndicator.Get()) {
    engine::tween::Scale(ring->transform(), kPoweredIndicatorScale, kIndicatorTweenSeconds)
        .OnComplete([circle = loadingCircle] {
          if (engine::Image* image = circle.Get()) image->gameObject().SetActive(true);
        });
  } else if (engine::Image* image = loadingCircle.Get()) {
    image->gameObject().SetActive(true);
  }
  SetCountText(0);
  if (engine::Text* text = itemCountIndicatorText.Get()) text->gameObject().SetActive(false);
  Show(itemIndicatorIcon, false);
  Show(teslaVFX, true);
  currentElectricBall = 0;
  playerInRange = false;
  activated = true;
}

// Mirrors PowerUp: the circle is refilled while hidden so that it starts full next time, and the
// icon and label return once the ring has shrunk. The state and the bolts are reset at once,
// without waiting for the tween.
void TeslaTowerController::PowerDown() {
  if (engine::Image* circle = loadingCircle.Get()) {
    circle->SetFillAmount(1.0f);
    circle->gameObject().SetActive(false);
  }
  Show(teslaVFX, false);
  // Shared by both branches below. It captures copies of the two references and not the tower, so
  // running it later does not touch this component.
  auto showIdle = [icon = itemIndicatorIcon, label = itemCountIndicatorText] {
    Show(icon, true);
    if (engine::Text* text = label.Get()) {
      text->gameObject().SetActive(true);
      text->SetText("0/3");
    }
  };
  if (engine::GameObject* ring = rangeIndicator.Get()) {
    engine::tween::Scale(ring->transform(), kIdleIndicatorScale, kIndicatorTweenSeconds).OnComplete(showIdle);
  } else {
    showIdle();
  }
  activated = false;
  // The next powering must count from zero, or it would be cut short by the time already spent.
  activateTimer = 0.0f;
  for (const auto& ref : lightningSources) {
    if (engine::LightningBolt* bolt = ref.Get()) {
      bolt->SetEndObject(nullptr);
      bolt->SetOn(false);
    }
  }
}

// Selection has to come first, since DealDamage reads the list that SelectTargets rebuilds.
void TeslaTowerController::Strike() {
  SelectTargets();
  DealDamage();
}

// Moves the nearest colliders to the front of the query result, nearest first, and points bolt i
// at collider i. For A, B, C, D at distances 5, 3, 3, 1 with two bolts, pass 0 gives D, A, B, C
// and pass 1 gives D, B, A, C, so D and B are struck.
void TeslaTowerController::SelectTargets() {
  colliders.clear();
  selectedEnemiesToGiveDamage.clear();
  if (engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>())
    physics->OverlapSphere(transform().Position(), detectionRange, combineLayerMask, colliders);
  // The k nearest, in k passes: stable on equal distances (the first in the query's order wins)
  // and free of allocation, and k is a handful.
  const engine::Vec3 centre = transform().Position();
  // Capped by what the query found, so no pass reads beyond the list: two colliders and five
  // allowed targets give two passes. A negative setting counts as zero.
  const size_t wanted = std::min(colliders.size(), static_cast<size_t>(std::max(maxEnemyToGiveDamageAtTheSameTime, 0)));
  for (size_t pass = 0; pass < wanted; ++pass) {
    size_t best = pass;
    float bestDistance = SquaredDistance(colliders[pass]->transform().Position(), centre);
    for (size_t i = pass + 1; i < colliders.size(); ++i) {
      const float d = SquaredDistance(colliders[i]->transform().Position(), centre);
      // Strictly less, so on equal distances the earlier collider keeps its place.
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    // Shift rather than swap, so the ones left keep the query's order among themselves.
    engine::Collider* chosen = colliders[best];
    for (size_t i = best; i > pass; --i) colliders[i] = colliders[i - 1];
    colliders[pass] = chosen;
    selectedEnemiesToGiveDamage.emplace_back(chosen);
  }
  for (size_t i = 0; i < lightningSources.size(); ++i) {
    engine::LightningBolt* bolt = lightningSources[i].Get();
    if (!bolt) continue;
    // The chosen colliders fill the first `wanted` slots, so the same index serves both lists.
    // Bolts beyond them are switched off, which also clears targets that have left the range.
    if (i < wanted) {
      bolt->SetEndObject(&colliders[i]->gameObject());
      bolt->SetOn(true);
    } else {
      bolt->SetEndObject(nullptr);
      bolt->SetOn(false);
    }
  }
}

void TeslaTowerController::DealDamage() {
  damageTimer += engine().time().DeltaTime();
  if (damageTimer <= damageInterval) return;
  damageTimer = 0.0f;
  for (const auto& ref : selectedEnemiesToGiveDamage) {
    engine::Collider* collider = ref.Get();
    if (!collider) continue;
    // The collider may sit on a child object, so the enemy is searched for up the hierarchy; a
    // collider without one takes a bolt but no damage.
    Enemy* enemy = collider->gameObject().GetComponentInParent<Enemy>();
    if (!enemy) continue;
    // The upper bound is exclusive: damage 5 gives 5, 6 or 7, rolled separately for each target.
    const int amount = engine().random().Range(damage, damage + 3);
    enemy->OnTakeDamage(static_cast<float>(amount), false);
  }
}

void TeslaTowerController::SetCountText(int count) {
  if (engine::Text* text = itemCountIndicatorText.Get()) text->SetText(std::to_string(count) + "/3");
}

}  // namespace game
