/*
 * Runs once at start: it draws a point from the plane, offsets it along the plane's forward and
 * right directions and passes one offset point and the step count to each wall. The walls measure
 * their travel from where they stand at that call, and do all later movement themselves.
 */
#include "game/arena/FogObjectsController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/arena/FogSide.h"
#include "game/arena/ShrinkFog.h"

namespace game {

DS_FIELDS(FogObjectsController) {
  r.Doc("Picks the fog's closing point on the ground plane at the level's start and gives each wall its target.");
  r.Field("totalStepToFullyClose", &FogObjectsController::totalStepToFullyClose)
      .Range(0, kMaxSteps)
      .Doc("steps in which the walls close (one per stage boundary)");
  r.Field("planeTransform", &FogObjectsController::planeTransform).Required().Doc("the arena's ground plane");
  r.Field("distance", &FogObjectsController::distance).Min(0).Doc("units: half the side of the final safe square");
  r.Field("shrinkFogs", &FogObjectsController::shrinkFogs).Required().Doc("the fog walls");
}

FogObjectsController::FogObjectsController(const FogObjectsController& other)
    : Component(other),
      totalStepToFullyClose(other.totalStepToFullyClose),
      planeTransform(other.planeTransform),
      distance(other.distance),
      shrinkFogs(other.shrinkFogs) {}

void FogObjectsController::OnStart() {
  engine::GameObject* plane = planeTransform.Get();
  if (!plane) {
    log().Warning("FogObjectsController: no ground plane; the fog stays where it is.");
    return;
  }
  // Set before the draw below, which adds its offsets to this centre.
  planeCenter = plane->transform().Position();
  const engine::Vec3 p = GetRandomPointOnPlane();
  log().Info("Random point on plane: " + engine::FormatVec3(p));
  const engine::Vec3 forward = plane->transform().Forward();
  const engine::Vec3 right = plane->transform().Right();
  // With forward along +z, right along +x, p = (3, 0, 2) and distance 5, the walls' targets are z
  // = 7 and z = -3, x = 8 and x = -2.
  forwardPoint = p + forward * distance;
  backwardPoint = p - forward * distance;
  rightPoint = p + right * distance;
  leftPoint = p - right * distance;
  for (const engine::Ref<ShrinkFog>& ref : shrinkFogs) {
    ShrinkFog* fog = ref.Get();
    // A null entry is skipped and the other walls still get their targets.
    if (!fog) continue;
    engine::Vec3 target = forwardPoint;
    switch (fog->fogSide) {
      case FogSide::Forward: target = forwardPoint; break;
      case FogSide::Backward: target = backwardPoint; break;
      case FogSide::Right: target = rightPoint; break;
      case FogSide::Left: target = leftPoint; break;
    }
    fog->SetFogSideTargetPoint(target, totalStepToFullyClose);
  }
}

engine::Vec3 FogObjectsController::GetRandomPointOnPlane() {
  engine::GameObject* plane = planeTransform.Get();
  if (!plane) return planeCenter;
  const engine::Transform& t = plane->transform();
  const engine::Vec3 scale = t.LocalScale();
  engine::Random& random = engine().random();
  // The two offsets run along the plane's own right and forward, so a turned plane is covered too.
  // At scale.x = 4 this one lies between -10 and 10 units.
  const float a = random.Range(-kPlaneHalfSize * scale.x, kPlaneHalfSize * scale.x);
  const float b = random.Range(-kPlaneHalfSize * scale.z, kPlaneHalfSize * scale.z);
  return planeCenter + a * t.Right() + b * t.Forward();
}

}  // namespace game
