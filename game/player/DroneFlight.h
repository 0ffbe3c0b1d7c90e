#pragma once
// The flight the level's drone and the tutorial's share: its speeds and thresholds, and one step of
// each phase. A step moves the drone's own transform; the phase flags stay with each drone.

#include "engine/core/Math.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace game::drone_flight {

// Arrival slack of the approach and of the pick-up, units.
inline constexpr float kArrivalDistance = 0.1f;
// The drone takes the character from this far above it.
inline constexpr float kPickUpHeight = 3.0f;
// The climb after the drop, as a factor of the drone's speed.
inline constexpr float kClimbSpeedFactor = 1.5f;
// Above this height the climbing drone switches itself off.
inline constexpr float kSwitchOffHeight = 40.0f;
// Seconds after the drop at which the climb begins.
inline constexpr float kMoveAwayDelay = 0.5f;
// The fly-away: forward at 10 units per second, levelling out at 10 units.
inline constexpr float kFlyAwaySpeed = 10.0f;
inline constexpr float kFlyAwayHeight = 10.0f;

// Toward `target` at `speed`; true once within kArrivalDistance of it.
bool Approach(engine::Transform& drone, engine::Vec3 target, float speed, float dt);
// The scene's PlayerDropFromDrone lets the character fall; `who` names the drone in the warning
// when there is none.
void Drop(engine::Component& drone, const char* who);
// Straight up at kClimbSpeedFactor × `speed`; true once above kSwitchOffHeight.
bool Climb(engine::Transform& drone, float speed, float dt);
// To kPickUpHeight above the character; on arrival the character hangs under the drone (true).
bool ReachCharacter(engine::Transform& drone, engine::GameObject& character, float speed, float dt);
// Forward and up toward kFlyAwayHeight at kFlyAwaySpeed.
void FlyOff(engine::Transform& drone, float dt);

}  // namespace game::drone_flight
