#include "game/player/LevelStartDrone.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/hud/UIManager.h"
#include "game/player/PlayerDropFromDrone.h"

namespace game {

namespace {
// Arrival slack of the approach and of the pick-up, units.
constexpr float kArrivalDistance = 0.1f;
// The drone takes the character from this far above it.
constexpr float kPickUpHeight = 3.0f;
constexpr float kClimbSpeedFactor = 1.5f;
// The fly-away: forward at 10 units per second, levelling out at 10 units.
constexpr float kFlyAwaySpeed = 10.0f;
constexpr float kFlyAwayHeight = 10.0f;
}  // namespace

DS_FIELDS(LevelStartDrone) {
  r.Field("moveSpeed", &LevelStartDrone::moveSpeed).Min(0).Doc("units per second");
  r.Field("targetPosition", &LevelStartDrone::targetPosition).Doc("drop point; x is not used");
  r.Field("playerDropped", &LevelStartDrone::playerDropped).Doc("true: the level starts without a drop");
  r.Field("playerTransform", &LevelStartDrone::playerTransform).Required().Doc("the character");
}

void LevelStartDrone::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  if (!playerDropped) FlyToDropPoint(dt);
  if (moveAway) ClimbAway(dt);
  if (goToPlayer) FlyToPlayer(dt);
  if (flyAway) FlyAwayWithPlayer(dt);
}

void LevelStartDrone::EnableDroneToTakePlayer() { goToPlayer = true; }

void LevelStartDrone::EnableMoveAwayMovement() { moveAway = true; }

void LevelStartDrone::FlyToDropPoint(float dt) {
  engine::Transform& t = transform();
  const engine::Vec3 target(t.Position().x, targetPosition.y, targetPosition.z);
  t.SetPosition(engine::MoveTowards(t.Position(), target, moveSpeed * dt));
  if (engine::Distance(t.Position(), target) >= kArrivalDistance) return;
  playerDropped = true;
  if (PlayerDropFromDrone* drop = scene().FindObjectOfType<PlayerDropFromDrone>()) {
    drop->DropDrone();
  } else {
    log().Warning("LevelStartDrone '" + gameObject().name + "': no PlayerDropFromDrone in the scene to drop");
  }
  Invoke(
      [self = engine::Ref<LevelStartDrone>(this)] {
        if (LevelStartDrone* drone = self.Get()) drone->EnableMoveAwayMovement();
      },
      kMoveAwayDelay);
}

void LevelStartDrone::ClimbAway(float dt) {
  engine::Transform& t = transform();
  t.SetPosition(engine::MoveTowards(t.Position(), t.Position() + engine::kUp, kClimbSpeedFactor * moveSpeed * dt));
  if (t.Position().y > kSwitchOffHeight) {
    moveAway = false;
    gameObject().SetActive(false);
  }
}

void LevelStartDrone::FlyToPlayer(float dt) {
  engine::GameObject* player = playerTransform.Get();
  if (!player) return;
  engine::Transform& t = transform();
  const engine::Vec3 target = player->transform().Position() + engine::kUp * kPickUpHeight;
  t.SetPosition(engine::MoveTowards(t.Position(), target, moveSpeed * dt));
  if (engine::Distance(t.Position(), target) >= kArrivalDistance) return;
  goToPlayer = false;
  flyAway = true;
  player->transform().SetParent(&t, true);
}

void LevelStartDrone::FlyAwayWithPlayer(float dt) {
  engine::Transform& t = transform();
  const engine::Vec3 p = t.Position();
  const engine::Vec3 f = t.Forward();
  t.SetPosition(engine::MoveTowards(p, engine::Vec3(p.x + f.x, f.y + kFlyAwayHeight, p.z + f.z), kFlyAwaySpeed * dt));
  if (levelEndRaised_) return;
  levelEndRaised_ = true;
  if (UIManager* display = UIManager::instance.Get()) display->EnableEndGamePanel();
  EventManager::FinishTheLevel();
}

}  // namespace game
