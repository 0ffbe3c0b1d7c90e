#pragma once
// One of the arena's four fog walls: a trigger volume tagged "Fog" that hurts the character standing
// in it. At every stage boundary of the level clock it advances one step along its axis toward the
// target the FogObjectsController gave it; after its last step it stays where it is, however many
// boundaries follow. A step starts fast and slows as it nears its end (never below kMinSpeed), and
// ends on the first frame after the wall has passed the step's distance.
//
// The pivot sits on the wall's inner face: it is the pivot that moves to the target.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/arena/FogSide.h"

namespace game {

class ShrinkFog : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ShrinkFog>& r);

  // Units per second a step never drops below, so every step ends.
  static constexpr float kMinSpeed = 0.4f;

  ShrinkFog() = default;
  // Designer fields only: a copy has no target and no steps of its own yet.
  ShrinkFog(const ShrinkFog& other);

  FogSide fogSide = FogSide::Forward;
  // Where the wall's pivot ends when fully closed.
  engine::Vec3 fogTargetPointToMove{0.0f};
  bool moveTotarget = false;
  // Steps completed.
  int currentStep = 0;
  // The speed scale of a step: a step starts at (its distance / this) units per second.
  float timeToCompleteMovement = 4.0f;
  // The wall's whole travel along its axis.
  float totalDistanceTargetAccordingToFogSide = 0.0f;
  // The travel of each step.
  std::vector<float> distanceToTravelEachStep;
  int stepCountToCompleteMovement = 0;
  // The wall's coordinate on its axis when the current step began.
  float startPointValue = 0.0f;

  void OnStart() override;
  void OnUpdate() override;

  // Gives the wall its target and splits its travel into totalStep equal steps.
  void SetFogSideTargetPoint(engine::Vec3 targetPoint, int totalStep);
  // Starts the next step, unless every step is done.
  void TriggerNextStep();
  void Instance_StageCompleted();

 private:
  void MoveToTarget();
  // The wall's coordinate on the world axis it moves along.
  float AxisValue(engine::Vec3 p) const;
};

}  // namespace game
