#pragma once
// NavMeshAgent: moves its object over walkable ground toward a destination.
//
// The agent joins the Navigation system when it becomes live and leaves it when it stops being
// live, so it moves only while its object is active, and on every activation it is placed on the
// nearest walkable point of wherever its object was put meanwhile (pooled enemies are moved while
// inactive). The system moves it after the routines, in scaled time: at time scale 0 it stands.
// Moving the object from game code places the agent there (on the mesh) before its next step.
//
// The agent reports whether it reached its destination (remaining distance within the stopping
// distance), its remaining walking distance and its stopping distance. Without a destination it
// reports "not reached" and distance 0. Without a navigation mesh it walks straight toward its
// destination on the ground plane. Needs a Navigation system on the engine; without one it
// warns once and stands.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavCrowd.h"

namespace engine {

class Navigation;
class NavDestinationSource;
template <class C>
class TypeBuilder;

class NavMeshAgent : public Component {
 public:
  static constexpr const char* kTypeName = "NavMeshAgent";
  static void DescribeFields(TypeBuilder<NavMeshAgent>& r);

  NavMeshAgent() = default;
  // A copy (template cloning) takes the designer values and the move switch, never the runtime
  // registration of the original.
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  // Designer fields.
  float speed = 3.5f;             // top speed, units per second
  float angularSpeed = 120.0f;    // turning, degrees per second
  float acceleration = 8.0f;      // units per second squared
  float stoppingDistance = 0.0f;  // units
  float radius = 0.5f;            // units; agents keep this far apart
  bool updateRotation = true;     // turn the object to face where it walks

  void OnEnable() override;
  void OnDisable() override;

  // Sets the destination; the agent walks its own path there.
  void SetDestination(Vec3 point);
  // Sets a destination shared with every agent given the same key (the followed object): they
  // steer on one distance field. Used by DestinationSetter.
  void SetSharedDestination(Vec3 point, uint64_t key);
  // Forgets the destination: the agent stands and reports "not reached".
  void ResetPath();
  bool HasDestination() const { return hasDestination_; }
  Vec3 Destination() const { return destination_; }

  // The move switch: a stopped agent stands at once and keeps its destination.
  bool IsStopped() const { return isStopped_; }
  void SetStopped(bool stopped);

  float Speed() const { return speed; }
  void SetSpeed(float unitsPerSecond);
  float Acceleration() const { return acceleration; }
  void SetAcceleration(float unitsPerSecondSquared);
  float Radius() const { return radius; }
  void SetRadius(float units);
  float StoppingDistance() const { return stoppingDistance; }
  void SetStoppingDistance(float units);

  bool ReachedDestination() const;
  float RemainingDistance() const;
  Vec3 Velocity() const;
  // False while live on a mesh but with no walkable ground near enough to stand on.
  bool IsOnNavMesh() const;
  // Places the agent (and its object) on the nearest walkable point to `point`.
  bool Warp(Vec3 point);

 private:
  friend class Navigation;
  friend class NavDestinationSource;
  NavAgentParams Params() const;
  void PushParams();

  // What the game's per-frame reads and the navigation's write-back touch sits together, right
  // after the designer fields.
  Navigation* navigation_ = nullptr;
  float remaining_ = 0.0f;  // the crowd's answers as of the last step, kept here for the game's reads
  bool reached_ = false;
  bool hasDestination_ = false;
  bool isStopped_ = false;
  bool shared_ = false;
  bool onSharedField_ = false;  // the crowd has it on the shared field of sharedKey_ at destination_
  bool warnedNoSystem_ = false;
  Vec3 destination_{0.0f};
  NavAgentId id_;
  int index_ = -1;  // place in the system's list
  uint64_t sharedKey_ = 0;
  NavDestinationSource* linkedSource_ = nullptr;  // the source holding this agent directly
};

}  // namespace engine
