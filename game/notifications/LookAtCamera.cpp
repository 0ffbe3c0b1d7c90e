/*
 * Looks up the main camera's object once at start, then in each late update rebuilds the label's
 * rotation from the two positions; when no camera was found, the label keeps its rotation.
 */
#include "game/notifications/LookAtCamera.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Camera.h"

namespace game {

DS_FIELDS(LookAtCamera) { r.Doc("Tilts a world-space label toward the main camera about its x axis."); }

void LookAtCamera::OnStart() {
  if (engine::Camera* camera = engine::Camera::Main(engine())) cameraTransform = &camera->gameObject();
}

void LookAtCamera::OnLateUpdate() {
  engine::GameObject* camera = cameraTransform.Get();
  if (!camera) return;
  engine::Transform& t = transform();
  const engine::Vec3 p = t.Position();
  const engine::Vec3 c = camera->transform().Position();
  // Leaving x at zero keeps the label from turning sideways: a label at (2, 1, 0) and a camera at
  // (5, 4, -3) give (0, 3, -3).
  const engine::Vec3 dir(0.0f, c.y - p.y, c.z - p.z);
  // Straight above or level with the camera in depth and height: nothing to face.
  if (dir.y * dir.y + dir.z * dir.z < 1e-12f) return;
  const engine::Quat rotation = engine::LookRotation(dir);
  if (t.Rotation() != rotation) t.SetRotation(rotation);
}

}  // namespace game
