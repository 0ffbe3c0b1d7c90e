#pragma once
// A tesla tower: a fixed turret powered with the electric balls the character carries. While the
// character stands in the tower's trigger zone the tower draws one ball every getElectricBallTime
// seconds; with electricBallToActivate balls received it switches on for activateTime seconds and
// strikes the nearest enemies in detectionRange with up to maxEnemyToGiveDamageAtTheSameTime
// lightning bolts, dealing damage..damage + 2 to each every damageInterval. Then it switches off and
// can be powered again.
//
// Whether the character carries a ball is read when it enters the zone and after each ball drawn,
// not every frame: a ball picked up while standing in the zone is drawn only after the character
// has left and come back. Powering up also forgets the character until it enters again, so one
// visit never powers the tower twice. Balls received toward a powering stay counted while the
// character is away.
//
// Every collider on the enemy layers can be struck, whatever its tag; an enemy with several such
// colliders can take several bolts. The count label always reads "n/3".

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Image;
class LightningBolt;
class Template;
class Text;
class Transform;
}  // namespace engine

namespace game {

class TeslaTowerController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<TeslaTowerController>& r);

  TeslaTowerController() = default;
  // Designer fields only: a copy is an idle tower of its own.
  TeslaTowerController(const TeslaTowerController& other);

  bool activated = false;
  // Seconds one powering lasts.
  float activateTime = 0.0f;
  float activateTimer = 0.0f;
  int electricBallToActivate = 0;
  int currentElectricBall = 0;
  bool playerInRange = false;
  bool playerHasBall = false;
  // Seconds in the zone per ball drawn.
  float getElectricBallTime = 0.0f;
  float electricBallTimer = 0.0f;
  int damage = 0;
  // Seconds between strikes.
  float damageInterval = 0.0f;
  float damageTimer = 0.0f;
  // Radius of the strike zone around the tower, units.
  float detectionRange = 0.0f;
  int maxEnemyToGiveDamageAtTheSameTime = 0;
  engine::Ref<engine::GameObject> teslaVFX;
  engine::Ref<engine::GameObject> rangeIndicator;
  engine::Ref<engine::GameObject> itemIndicatorIcon;
  engine::Ref<engine::Image> loadingCircle;
  engine::Ref<engine::Text> itemCountIndicatorText;
  // Filled by the strike zone's query each striking frame; read within that frame only.
  std::vector<engine::Collider*> colliders;
  uint32_t enemyLayer = 0;
  uint32_t mimicLayer = 0;
  uint32_t combineLayerMask = 0;
  engine::Ref<engine::GameObject> lightningSourceTransform;
  const engine::Template* lightningPrefab = nullptr;
  std::vector<engine::Ref<engine::LightningBolt>> lightningSources;
  std::vector<engine::Ref<engine::Collider>> selectedEnemiesToGiveDamage;

  bool Activated() const { return activated; }

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void PowerUp();
  void PowerDown();
  void Strike();
  void SelectTargets();
  void DealDamage();
  void SetCountText(int count);
  engine::Transform* Tip();
};

}  // namespace game
