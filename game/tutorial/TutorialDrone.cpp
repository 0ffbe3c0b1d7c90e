#include "game/tutorial/TutorialDrone.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/hud/UIManager.h"
#include "game/player/PlayerDropFromDrone.h"

namespace game {

namespace {
constexpr float kArrivalDistance = 0.1f;
constexpr float kPickUpHeight = 3.0f;
constexpr float kClimbSpeedFactor = 1.5f;
constexpr float kSwitchOffHeight = 40.0f;
constexpr float kMoveAwayDelay = 0.5f;
constexpr float kFlyAwaySpeed = 10.0f;
constexpr float kFlyAwayHeight = 10.0f;
}  // namespace

DS_FIELDS(TutorialDrone) {
  r.Doc("The tutorial's drone: drops the character at the whole drop point, climbs away, comes back to take it.");
  r.Field("moveSpeed", &TutorialDrone::moveSpeed).Min(0).Doc("units per second");
  r.Field("targetPosition", &TutorialDrone::targetPosition).Doc("drop point (x, y and z)");
  r.Field("playerDropped", &TutorialDrone::playerDropped).Doc("true: the tutorial starts without a drop");
  r.Field("playerTransform", &TutorialDrone::playerTransform).Required().Doc("the character");
}

void TutorialDrone::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  if (!playerDropped) FlyToDropPoint(dt);
  if (moveAway) ClimbAway(dt);
  if (goToPlayer) FlyToPlayer(dt);
  if (flyAway) FlyAwayWithPlayer(dt);
}

void TutorialDrone::FlyToDropPoint(float dt) {
  engine::Transform& t = transform();
  t.SetPosition(engine::MoveTowards(t.Position(), targetPosition, moveSpeed * dt));
  if (engine::Distance(t.Position(), targetPosition) >= kArrivalDistance) return;
  playerDropped = true;
  if (PlayerDropFromDrone* drop = scene().FindObjectOfType<PlayerDropFromDrone>()) {
    drop->DropDrone();
  } else {
    log().Warning("TutorialDrone '" + gameObject().name + "': no PlayerDropFromDrone in the scene to drop");
  }
  Invoke(
      [self = engine::Ref<TutorialDrone>(this)] {
        if (TutorialDrone* drone = self.Get()) drone->EnableMoveAwayMovement();
      },
      kMoveAwayDelay);
}

void TutorialDrone::ClimbAway(float dt) {
  engine::Transform& t = transform();
  t.SetPosition(engine::MoveTowards(t.Position(), t.Position() + engine::kUp, kClimbSpeedFactor * moveSpeed * dt));
  if (t.Position().y > kSwitchOffHeight) {
    moveAway = false;
    gameObject().SetActive(false);
  }
}

void TutorialDrone::FlyToPlayer(float dt) {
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

void TutorialDrone::FlyAwayWithPlayer(float dt) {
  engine::Transform& t = transform();
  const engine::Vec3 p = t.Position();
  const engine::Vec3 f = t.Forward();
  t.SetPosition(engine::MoveTowards(p, engine::Vec3(p.x + f.x, f.y + kFlyAwayHeight, p.z + f.z), kFlyAwaySpeed * dt));
  if (levelEndRaised_) return;
  levelEndRaised_ = true;
  if (GameManager* session = GameManager::instance.Get()) session->didWin = true;
  if (UIManager* display = UIManager::instance.Get()) display->EnableEndGamePanel();
  EventManager::FinishTheLevel();
}

}  // namespace game
