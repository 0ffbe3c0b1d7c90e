/*
 * Splits a wall's travel into equal steps and moves the wall through them one at a time. A stage
 * event or the key calls TriggerNextStep, which records the starting coordinate and raises
 * moveTotarget; OnUpdate then calls MoveToTarget in each frame while that flag is set.
 * SetFogSideTargetPoint has to come first: without it the step list is empty and triggers do
 * nothing.
 */
#include "game/arena/ShrinkFog.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "game/flow/LevelManager.h"

namespace game {

DS_FIELDS(ShrinkFog) {
  r.Doc("A fog wall that closes in one step at each stage boundary (developer key F: the next step now).");
  r.Field("fogSide", &ShrinkFog::fogSide).Doc("which wall: Forward/Backward move along z, Right/Left along x");
  r.Field("timeToCompleteMovement", &ShrinkFog::timeToCompleteMovement)
      .Doc("seconds; a step starts at (its distance / this) units per second");
  r.Check([](const ShrinkFog& f, engine::CheckContext& ctx) {
    // Written as a negated comparison so that NaN is refused too; the value is a divisor in
    // MoveToTarget.
    if (!(f.timeToCompleteMovement > 0.0f)) {
      ctx.Error("/timeToCompleteMovement", "must be > 0 (got " + engine::FormatFloat(f.timeToCompleteMovement) + ")");
    }
  });
}

ShrinkFog::ShrinkFog(const ShrinkFog& other)
    : Component(other), fogSide(other.fogSide), timeToCompleteMovement(other.timeToCompleteMovement) {}

void ShrinkFog::OnStart() {
  // Without a level clock (a scene without stages) the wall only moves on the developer key.
  if (LevelManager* level = LevelManager::Instance.Get()) {
    Listen(level->StageCompleted, engine::Handler<>::Of<&ShrinkFog::Instance_StageCompleted>(this));
  }
}

void ShrinkFog::OnUpdate() {
  if (engine().input().GetKeyDown(engine::Key::F)) TriggerNextStep();
  if (moveTotarget) MoveToTarget();
}

float ShrinkFog::AxisValue(engine::Vec3 p) const {
  return fogSide == FogSide::Right || fogSide == FogSide::Left ? p.x : p.z;
}

void ShrinkFog::SetFogSideTargetPoint(engine::Vec3 targetPoint, int totalStep) {
  stepCountToCompleteMovement = totalStep;
  const engine::Vec3 own = transform().Position();
  // Only the wall's own axis takes the target's coordinate; the other two stay the wall's own, so
  // it moves straight along that axis.
  fogTargetPointToMove = own;
  if (fogSide == FogSide::Right || fogSide == FogSide::Left) {
    fogTargetPointToMove.x = targetPoint.x;
  } else {
    fogTargetPointToMove.z = targetPoint.z;
  }
  totalDistanceTargetAccordingToFogSide = std::abs(AxisValue(fogTargetPointToMove) - AxisValue(own));
  if (totalStep <= 0) return;
  const float each = totalDistanceTargetAccordingToFogSide / static_cast<float>(totalStep);
  for (int i = 0; i < totalStep; ++i) distanceToTravelEachStep.push_back(each);
}

void ShrinkFog::TriggerNextStep() {
  // Keeps currentStep a valid index for MoveToTarget, both before a target is given and after the
  // last step.
  if (currentStep >= static_cast<int>(distanceToTravelEachStep.size())) return;
  moveTotarget = true;
  startPointValue = AxisValue(transform().Position());
}

void ShrinkFog::Instance_StageCompleted() { TriggerNextStep(); }

void ShrinkFog::MoveToTarget() {
  engine::Transform& t = transform();
  const engine::Vec3 position = t.Position();
  const float travelled = std::abs(AxisValue(position) - startPointValue);
  if (travelled > distanceToTravelEachStep[static_cast<size_t>(currentStep)]) {
    moveTotarget = false;
    ++currentStep;
    // When steps remain, the frame goes on with the next step's length. All steps are equal, so
    // remaining is then just below zero and this last move runs at kMinSpeed.
    if (currentStep >= static_cast<int>(distanceToTravelEachStep.size())) return;
  }
  // Fast at the start of a step, slowing as it nears the step's end.
  const float remaining = distanceToTravelEachStep[static_cast<size_t>(currentStep)] - travelled;
  // A 10 unit step with timeToCompleteMovement 4 starts at 2.5 units per second, is at 1.25
  // halfway and holds 0.4 from 1.6 units before the end.
  const float speed = std::max(remaining / timeToCompleteMovement, kMinSpeed);
  t.SetPosition(engine::MoveTowards(position, fogTargetPointToMove, speed * engine().time().DeltaTime()));
}

}  // namespace game
