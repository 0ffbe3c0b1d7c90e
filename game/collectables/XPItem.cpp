#include "game/collectables/XPItem.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Renderers.h"
#include "game/player/PlayerController.h"

namespace game {

DS_FIELDS(XPItem) {
  r.Doc(
      "An enemy's experience gem: released at its death, flies to the character, comes back for reuse. Keep the "
      "component switched off in templates: it switches itself on while flying.");
  r.Field("movmentSpeed", &XPItem::movmentSpeed).Min(0).Doc("units per second");
  r.Field("trailVFX", &XPItem::trailVFX).Doc("trail, shown only while flying");
  r.Field("itemMesh", &XPItem::itemMesh).Doc("the gem's mesh, shown only while flying");
}

XPItem::XPItem(const XPItem& other)
    : Component(other), movmentSpeed(other.movmentSpeed), trailVFX(other.trailVFX), itemMesh(other.itemMesh) {}

void XPItem::OnCreate() {
  if (engine::Transform* parent = transform().Parent()) parentObject = &parent->gameObject();
  originalLocalPosition = transform().LocalPosition();
  // The trail readies its points the first time it is shown; showing it once here, while the pool
  // fills, keeps that out of the first flight.
  if (engine::GameObject* trail = trailVFX.Get(); trail && !trail->ActiveSelf()) {
    trail->SetActive(true);
    trail->SetActive(false);
  }
}

void XPItem::SetXPAmount(int amount, PlayerController* targetTransform) {
  // A gem still on its way when its enemy dies again hands over what it carries first.
  if (moveToPlayer) Deliver();
  if (!targetTransform) return;
  xpAmount = amount;
  playerController = targetTransform;
  transform().SetParent(nullptr, true);
  SetShown(true);
  moveToPlayer = true;
  SetEnabled(true);
}

void XPItem::OnUpdate() {
  if (!moveToPlayer) return;
  PlayerController* player = playerController.Get();
  if (!player) {
    moveToPlayer = false;
    ReturnToEnemy();
    return;
  }
  // Level flight: the aim point is at the gem's own height.
  const engine::Vec3 position = transform().Position();
  const engine::Vec3 playerPosition = player->transform().Position();
  const engine::Vec3 aim(playerPosition.x, position.y, playerPosition.z);
  const engine::Vec3 moved = engine::MoveTowards(position, aim, movmentSpeed * engine().time().DeltaTime());
  transform().SetPosition(moved);
  if (engine::Distance(moved, aim) < kArrivalDistance) Deliver();
}

void XPItem::Deliver() {
  moveToPlayer = false;
  if (PlayerController* player = playerController.Get()) player->OnGetExperience(xpAmount);
  ReturnToEnemy();
}

void XPItem::ReturnToEnemy() {
  SetShown(false);
  SetEnabled(false);
  engine::GameObject* enemy = parentObject.Get();
  if (!enemy) {
    // Its enemy is gone (the scene is ending): nothing to go back to.
    scene().Destroy(&gameObject());
    return;
  }
  transform().SetParent(&enemy->transform(), false);
  transform().SetLocalPosition(originalLocalPosition);
}

void XPItem::SetShown(bool shown) {
  if (engine::MeshRenderer* mesh = itemMesh.Get()) mesh->SetEnabled(shown);
  if (engine::GameObject* trail = trailVFX.Get()) trail->SetActive(shown);
}

}  // namespace game
