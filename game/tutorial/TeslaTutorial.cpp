/*
 * Waits for the tower to be powered, then releases the enemies and lowers the wall. The tower is
 * polled each frame, and the component disables itself after the one time it fires.
 */
#include "game/tutorial/TeslaTutorial.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/tween/Tween.h"
#include "game/tutorial/TutorialEnemy.h"
#include "game/weapons/TeslaTowerController.h"

namespace game {

DS_FIELDS(TeslaTutorial) {
  r.Doc("Once the tower is powered: the listed enemies charge and the wall sinks.");
  r.Field("obstacleWall", &TeslaTutorial::obstacleWall).Doc("sinks out of the way");
  r.Field("teslaTower", &TeslaTutorial::teslaTower).Required();
  r.Field("enemiesToActivate", &TeslaTutorial::enemiesToActivate).Doc("charge the character");
}

void TeslaTutorial::OnUpdate() {
  TeslaTowerController* tower = teslaTower.Get();
  if (!tower || !tower->Activated()) return;
  for (const auto& ref : enemiesToActivate) {
    if (TutorialEnemy* enemy = ref.Get()) enemy->EnableAttackMode();
  }
  if (engine::GameObject* wall = obstacleWall.Get())
    engine::tween::MoveY(wall->transform(), kWallSunkY, kWallSinkSeconds);
  // Without this the next frame would send the enemies again and start another wall tween, since
  // the tower would still report itself as activated.
  SetEnabled(false);
}

}  // namespace game
