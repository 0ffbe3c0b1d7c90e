#pragma once
// Path-following agents on a navigation mesh, updated together once per frame.
//
// Two ways to steer, chosen per agent by how its destination is given:
// - SetSharedDestination(key, point): every agent given the same key (typically the followed
//   object) steers on one shared distance field toward that point; the field is refreshed only
//   when the point enters another grid cell. This is what makes a horde chasing the character cheap.
// - SetDestination(point): the agent follows its own Detour path (patrols, circling).
// Agents push each other apart (a uniform grid finds neighbours), slide along walls and never
// leave the walkable area. Without a mesh (SetNavMesh(nullptr)) they walk straight toward their
// destination on the ground plane and do not push each other.
//
// Handles are slot + generation and read as invalid once removed. Calls on an invalid handle are
// ignored (reads return defaults). Update() does not allocate once the crowd has seen its largest
// agent count (Reserve() avoids even that); adding the first agent on a new slot may.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/FlowField.h"

namespace engine {

class NavMesh;

struct NavAgentParams {
  float radius = 0.5f;            // units; agents keep this far apart
  float speed = 3.5f;             // top speed, units per second
  float acceleration = 8.0f;      // units per second squared, for speeding up and braking
  float stoppingDistance = 0.0f;  // the destination counts as reached within this remaining distance
};

struct NavAgentId {
  uint32_t slot = 0xffffffffu;
  uint32_t generation = 0;
  bool operator==(const NavAgentId&) const = default;
};

struct NavCrowdSettings {
  float warpDistance = 10.0f;        // an agent added off the mesh is placed on it from at most this far
  float replanDistance = 0.5f;       // an own-path destination moving further than this plans again
  float replanSeconds = 1.0f;        // own paths are planned again this often (agents get pushed off them)
  int maxPlansPerUpdate = 16;        // own-path plans per update; the rest wait a frame
  float separationStiffness = 0.5f;  // share of an overlap resolved per update (0..1)
  float fieldRefreshCell = 2.0f;     // a shared field is computed again when its target enters
                                     // another square of this size (units)
};

// What the navigation step reads back for one agent, in one lookup.
struct NavAgentState {
  Vec3 position{0.0f};
  Vec2 velocity{0.0f};  // on the ground plane (x, z)
  float remaining = 0.0f;
  bool reached = false;
};

struct NavCrowdStats {
  int fieldRefreshes = 0;  // shared distance fields recomputed since the crowd was made
  int pathPlans = 0;       // own paths planned since the crowd was made
};

class NavCrowd {
 public:
  static constexpr int kMaxCorners = 32;
  static constexpr int kMaxSharedTargets = 8;
  static constexpr float kArriveSlack = 0.01f;  // units beyond the stopping distance that count as arrived
  static constexpr float kReachedSlack = 0.1f;  // ... once arrived, before it counts as left

  explicit NavCrowd(const NavMesh* mesh = nullptr, NavCrowdSettings settings = {});

  // The mesh is borrowed and must outlive its use here. Agents are placed on the new mesh and
  // every path and field is planned again.
  void SetNavMesh(const NavMesh* mesh);
  const NavMesh* Mesh() const { return mesh_; }
  // Grows every per-agent array (and the neighbour grid, for the current and later meshes) to hold
  // `agents` at once, so that Update allocates nothing while the crowd builds up to that.
  void Reserve(int agents);

  // Adds an agent at `position`, placed on the nearest walkable point when there is a mesh.
  NavAgentId AddAgent(Vec3 position, const NavAgentParams& params);
  void RemoveAgent(NavAgentId id);
  bool Contains(NavAgentId id) const;
  int AgentCount() const { return static_cast<int>(active_.size()); }

  void SetParams(NavAgentId id, const NavAgentParams& params);
  NavAgentParams Params(NavAgentId id) const;
  void SetDestination(NavAgentId id, Vec3 destination);
  // Returns true when the agent steers on the shared field; false when it is not in the crowd or
  // every field is taken by other keys (it then walks its own path there).
  bool SetSharedDestination(NavAgentId id, uint64_t key, Vec3 destination);
  void ClearDestination(NavAgentId id);
  // A stopped agent stands at once and keeps its destination; resuming goes on toward it.
  void SetStopped(NavAgentId id, bool stopped);
  // Moves the agent to the nearest walkable point (within the warp distance) and clears its
  // velocity. Returns false when there is a mesh but no walkable point near enough: the agent
  // then stays where it is and does not move until warped again.
  bool Warp(NavAgentId id, Vec3 position);

  Vec3 Position(NavAgentId id) const;
  Vec3 Velocity(NavAgentId id) const;
  Vec3 Destination(NavAgentId id) const;
  bool HasDestination(NavAgentId id) const;
  bool IsStopped(NavAgentId id) const;
  bool IsOnNavMesh(NavAgentId id) const;
  // Reached: it has a destination and its remaining distance is within its stopping distance
  // (a centimetre of slack to arrive, a tenth of a unit to leave again); while reached the
  // remaining distance reads at most the stopping distance.
  bool ReachedDestination(NavAgentId id) const;
  // Walking distance left to the destination as of the last update (0 without a destination).
  float RemainingDistance(NavAgentId id) const;
  // Position, velocity, remaining distance and reached together (defaults for an invalid handle).
  NavAgentState State(NavAgentId id) const;

  // Asks for the agent's data to be brought into cache ahead of a read (no effect otherwise).
  void Prefetch(NavAgentId id) const {
    if (id.slot < agents_.size()) __builtin_prefetch(&agents_[id.slot]);
  }

  // Advances every agent by dt seconds (dt <= 0 moves nothing).
  void Update(float dt);

  const NavCrowdSettings& Settings() const { return settings_; }
  const NavCrowdStats& Stats() const { return stats_; }

 private:
  enum Flags : uint8_t {
    kActive = 1,
    kHasDestination = 2,
    kStopped = 4,
    kReached = 8,
    kOnMesh = 16,
    kNeedsPlan = 32,
    kHasPath = 64,
  };
  struct Agent {  // hot: read every update
    Vec3 position{0.0f};
    Vec2 velocity{0.0f};
    NavAgentParams params;
    float remaining = 0.0f;
    uint8_t flags = 0;
    int8_t target = -1;       // shared target index, -1 for an own destination
    uint32_t generation = 1;  // of the slot; here so a handle lookup reads one cache line
  };
  struct Path {  // cold: own-path agents only
    Vec3 destination{0.0f};
    Vec3 planned{0.0f};
    float sincePlan = 0.0f;
    int count = 0;
    int next = 0;
    bool truncated = false;
    std::array<Vec3, kMaxCorners> corners{};
    std::array<float, kMaxCorners> after{};  // walking length from corner i to the last one
  };
  struct SharedTarget {
    uint64_t key = 0;
    Vec3 position{0.0f};
    Vec2 seed{0.0f};
    int users = 0;
    int64_t fieldCell = -2;  // refresh square the field was computed in
    bool extend = false;     // a follower stands beyond the field's reach: compute it again
    FlowField field;
    std::vector<int> needed;  // followers' cells, gathered when the field is computed
  };

  Agent* Find(NavAgentId id);
  const Agent* Find(NavAgentId id) const;
  void LeaveTarget(Agent& a);
  bool Place(Agent& a, Vec3 position);
  void RefreshTargets();
  void Plan(uint32_t slot);
  bool SteerOwnPath(uint32_t slot, Agent& a, Vec2& dir);
  void Separate(float dt);
  void FinishAgent(Agent& a, Vec2 from, float pushX, float pushZ, float dt);
  void StepWithoutMesh(float dt);
  void ReserveBins();

  const NavMesh* mesh_ = nullptr;
  NavCrowdSettings settings_;
  NavCrowdStats stats_;
  std::vector<Agent> agents_;
  std::vector<Path> paths_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> active_;       // slots in update order
  std::vector<uint32_t> activeIndex_;  // slot -> position in active_
  std::array<SharedTarget, kMaxSharedTargets> targets_{};
  uint32_t planCursor_ = 0;
  size_t reserved_ = 0;

  // neighbour grid, rebuilt every update
  float binSize_ = 1.0f;
  Vec2 binOrigin_{0.0f};
  int binW_ = 0;
  int binD_ = 0;
  std::vector<uint32_t> binStart_;
  std::vector<uint32_t> binAgent_;  // slots sorted by bin
  std::vector<Vec2> binPos_;        // their positions, same order
  std::vector<float> binRadius_;
  std::vector<uint32_t> agentBin_;  // by position in active_
  std::vector<uint32_t> sortedAt_;  // by position in active_: its place in the bin order
  std::vector<Vec2> binPush_;       // bin order
  std::vector<Vec2> push_;          // by position in active_
  std::vector<Vec2> from_;          // by position in active_
};

}  // namespace engine
