/*
 * Moves a crowd of agents over a navigation mesh, each steering either on its own planned corner
 * path or on a distance field shared by the followers of one key. Callers only set flags,
 * destinations and user counts through generation-checked ids; the work happens in Update. There
 * the shared fields are refreshed first, then each agent steers, brakes and takes a tentative
 * step, then Separate works out pushes from those tentative positions, and FinishAgent replays the
 * whole move from the old position against the walls. Scratch arrays such as from_ and push_ are
 * indexed by place in active_, while agents_, paths_ and activeIndex_ are indexed by slot. Without
 * a built mesh, agents walk straight lines instead.
 */
#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"

namespace engine {
namespace {

Vec2 XZ(Vec3 v) { return {v.x, v.z}; }
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Distance a corner counts as passed: being pushed around, agents rarely land on it exactly.
float CornerReach(float radius) { return std::max(0.3f, radius * 0.5f); }

}  // namespace

NavCrowd::NavCrowd(const NavMesh* mesh, NavCrowdSettings settings) : settings_(settings) { SetNavMesh(mesh); }

// The reservation only grows: a smaller or negative count leaves it as it is. reserved_ must be
// set before ReserveBins runs, because that returns early while it is zero.
void NavCrowd::Reserve(int agents) {
  reserved_ = std::max(reserved_, static_cast<size_t>(std::max(0, agents)));
  const size_t n = reserved_;
  for (SharedTarget& t : targets_) t.needed.reserve(n);
  binPush_.reserve(n);
  sortedAt_.reserve(n);
  ReserveBins();
  agents_.reserve(n);
  paths_.reserve(n);
  freeSlots_.reserve(n);
  active_.reserve(n);
  activeIndex_.reserve(n);
  binAgent_.reserve(n);
  binPos_.reserve(n);
  binRadius_.reserve(n);
  agentBin_.reserve(n);
  push_.reserve(n);
  from_.reserve(n);
}

void NavCrowd::ReserveBins() {
  if (!mesh_ || reserved_ == 0) return;
  // The most bins Separate can use: the whole grid at the smallest bin size (1 unit).
  const NavGrid& grid = mesh_->Grid();
  // Mirrors how Separate sizes a side at bin size 1, including its extra bin. The further + 1 on
  // the product below is for the end entry that closes the last bin.
  const auto side = [&](int cells) {
    return static_cast<size_t>(std::ceil(static_cast<float>(cells) * grid.CellSize())) + 1;
  };
  binStart_.reserve(side(grid.Width()) * side(grid.Depth()) + 1);
}

// An unbuilt mesh counts as no mesh. Everything derived from the old one is dropped: fields are
// invalidated, agents are placed again and lose their speed, and own paths are discarded and
// flagged for planning. Followers of a shared target need no flag, since their invalid field is
// recomputed by the next Update.
void NavCrowd::SetNavMesh(const NavMesh* mesh) {
  mesh_ = (mesh && mesh->IsBuilt()) ? mesh : nullptr;
  ReserveBins();
  for (SharedTarget& t : targets_) {
    t.field.Invalidate();
    t.fieldCell = -2;
  }
  binW_ = binD_ = 0;
  for (uint32_t slot : active_) {
    Agent& a = agents_[slot];
    Place(a, a.position);
    if (a.target < 0 && (a.flags & kHasDestination)) a.flags |= kNeedsPlan;
    a.flags &= static_cast<uint8_t>(~kHasPath);
  }
}

// Slots are reused, so the generation tells an old id from the slot's present owner: after
// removing {3, 5} the slot holds generation 6, and {3, 5} no longer matches. The pointer goes into
// agents_, so do not keep it across AddAgent, which may grow that vector.
NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
  if (id.slot >= agents_.size()) return nullptr;
  Agent& a = agents_[id.slot];
  return (a.generation == id.generation && (a.flags & kActive)) ? &a : nullptr;
}

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const { return const_cast<NavCrowd*>(this)->Find(id); }

bool NavCrowd::Contains(NavAgentId id) const { return Find(id) != nullptr; }

// Snaps a position to the mesh within warpDistance. On failure the agent stays exactly where it
// was put with kOnMesh cleared, and Update then neither steers nor moves it until a later Place
// succeeds. Without a mesh every position is accepted.
bool NavCrowd::Place(Agent& a, Vec3 position) {
  a.velocity = Vec2(0.0f);
  if (!mesh_) {
    a.position = position;
    a.flags |= kOnMesh;
    return true;
  }
  const NavPoint p = mesh_->FindNearestPoint(position, settings_.warpDistance);
  if (!p.found) {
    a.position = position;
    a.flags &= static_cast<uint8_t>(~kOnMesh);
    return false;
  }
  Vec2 q = XZ(p.position);
  Vec2 n;
  // Constrain may shift q, so the ground height is taken afterwards, at the final point. The
  // normal is not needed here.
  mesh_->Grid().Constrain(q, n);
  a.position = Vec3(q.x, mesh_->Grid().GroundY(q, p.position.y), q.y);
  a.flags |= kOnMesh;
  return true;
}

NavAgentId NavCrowd::AddAgent(Vec3 position, const NavAgentParams& params) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(agents_.size());
    // These three arrays grow together so that one slot number indexes all of them.
    agents_.emplace_back();
    paths_.emplace_back();
    activeIndex_.push_back(0);
  }
  Agent& a = agents_[slot];
  // The generation has to survive the reset, or ids of the slot's earlier owners would match
  // again.
  const uint32_t generation = a.generation;
  a = Agent{};
  a.generation = generation;
  a.params = params;
  a.flags = kActive;
  paths_[slot].count = 0;
  paths_[slot].sincePlan = 0.0f;
  Place(a, position);
  activeIndex_[slot] = static_cast<uint32_t>(active_.size());
  active_.push_back(slot);
  return NavAgentId{slot, a.generation};
}

void NavCrowd::RemoveAgent(NavAgentId id) {
  Agent* a = Find(id);
  if (!a) return;
  // Must come before the slot is freed: otherwise the shared target would keep counting a follower
  // that is gone and its entry would never become free.
  LeaveTarget(*a);
  a->flags = 0;
  ++a->generation;
  // Swap-remove keeps active_ dense at the cost of its order. With active_ = {4, 7, 9}, removing 7
  // moves 9 to index 1 and sets activeIndex_[9] = 1. Removing the last entry writes it onto itself
  // and then pops it.
  const uint32_t at = activeIndex_[id.slot];
  const uint32_t last = active_.back();
  active_[at] = last;
  activeIndex_[last] = at;
  active_.pop_back();
  freeSlots_.push_back(id.slot);
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  if (Agent* a = Find(id)) a->params = params;
}

NavAgentParams NavCrowd::Params(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? a->params : NavAgentParams{};
}

// Drops one follower. The last one to leave also invalidates the field, and zero users is what
// marks the entry as free for SetSharedDestination.
void NavCrowd::LeaveTarget(Agent& a) {
  if (a.target < 0) return;
  SharedTarget& t = targets_[a.target];
  if (--t.users <= 0) {
    t.users = 0;
    t.field.Invalidate();
    t.fieldCell = -2;
  }
  a.target = -1;
}

void NavCrowd::SetDestination(NavAgentId id, Vec3 destination) {
  Agent* a = Find(id);
  if (!a) return;
  Path& p = paths_[id.slot];
  // Read before LeaveTarget, which resets target to -1 and would make a former follower look like
  // an agent with its own path.
  const bool wasOwn = a->target < 0 && (a->flags & kHasDestination);
  LeaveTarget(*a);
  a->flags |= kHasDestination;
  p.destination = destination;
  // The distance is measured from the destination of the last real plan, not from the previous
  // call, so small moves add up: with a replanDistance of 0.5, three moves of 0.2 in one direction
  // trigger a plan on the third. A truncated path cannot be bent, because its last corner is not
  // the destination.
  if (!wasOwn || !(a->flags & kHasPath) || p.truncated ||
      Length(XZ(destination - p.planned)) > settings_.replanDistance) {
    a->flags |= kNeedsPlan;
    return;
  }
  // A small move of the destination bends the last leg instead of planning again.
  p.corners[p.count - 1] = destination;
  // The last leg changed length, so the distance left from each earlier corner has to be summed
  // again.
  float after = 0.0f;
  p.after[p.count - 1] = 0.0f;
  for (int i = p.count - 2; i >= 0; --i) {
    after += Length(XZ(p.corners[i + 1] - p.corners[i]));
    p.after[i] = after;
  }
}

// Returns true when the agent follows the field for this key, and false for an unknown id or when
// it had to fall back to its own path. The position belongs to the key, so setting it moves the
// target for every follower.
bool NavCrowd::SetSharedDestination(NavAgentId id, uint64_t key, Vec3 destination) {
  Agent* a = Find(id);
  if (!a) return false;
  if (a->target >= 0 && targets_[a->target].key == key) {
    // Already following this key (keys of the fields in use are distinct): only the point moves.
    targets_[a->target].position = destination;
    a->flags |= kHasDestination;
    // Any own path is forgotten here, so a later SetDestination plans from scratch instead of
    // bending outdated corners.
    a->flags &= static_cast<uint8_t>(~(kNeedsPlan | kHasPath));
    return true;
  }
  int found = -1, freeSlot = -1;
  for (int i = 0; i < kMaxSharedTargets; ++i) {
    if (targets_[i].users > 0 && targets_[i].key == key) {
      found = i;
      break;
    }
    if (targets_[i].users == 0 && freeSlot < 0) freeSlot = i;
  }
  // The entry keeps its field and fieldCell, so if the new target lies in the same refresh cell,
  // RefreshTargets only has to move the target point.
  if (found < 0 && a->target >= 0 && targets_[a->target].users == 1) found = a->target;  // sole user: rename it
  if (found < 0) {
    if (freeSlot < 0) {  // every field is in use: this one walks its own path
      SetDestination(id, destination);
      return false;
    }
    found = freeSlot;
    targets_[found].fieldCell = -2;
    targets_[found].field.Invalidate();
  }
  SharedTarget& t = targets_[found];
  // When the entry was merely renamed, the agent already counts as its user, so the count must
  // stay untouched.
  if (a->target != found) {
    LeaveTarget(*a);
    a->target = static_cast<int8_t>(found);
    ++t.users;
  }
  // Set after LeaveTarget so that the entry being joined, not the one being left, receives the new
  // key and position.
  t.key = key;
  t.position = destination;
  a->flags |= kHasDestination;
  a->flags &= static_cast<uint8_t>(~(kNeedsPlan | kHasPath));
  return true;
}

// On a mesh the velocity is kept on purpose of the flow in Update: with no destination the desired
// speed is zero, and the agent brakes at its own acceleration.
void NavCrowd::ClearDestination(NavAgentId id) {
  Agent* a = Find(id);
  if (!a) return;
  LeaveTarget(*a);
  a->flags &= static_cast<uint8_t>(~(kHasDestination | kReached | kNeedsPlan | kHasPath));
  a->remaining = 0.0f;
  paths_[id.slot].count = 0;
}

// The destination and path are kept, so the agent carries on when released. While stopped it still
// updates its remaining distance and can be pushed aside by others.
void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
  Agent* a = Find(id);
  if (!a) return;
  if (stopped) {
    a->flags |= kStopped;
    a->velocity = Vec2(0.0f);
  } else {
    a->flags &= static_cast<uint8_t>(~kStopped);
  }
}

bool NavCrowd::Warp(NavAgentId id, Vec3 position) {
  Agent* a = Find(id);
  if (!a) return false;
  const bool placed = Place(*a, position);
  // The old corners start from the place the agent left. Followers of a shared target need
  // nothing, as they sample the field wherever they stand.
  if (a->target < 0 && (a->flags & kHasDestination)) a->flags |= kNeedsPlan;
  return placed;
}

Vec3 NavCrowd::Position(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? a->position : Vec3(0.0f);
}

Vec3 NavCrowd::Velocity(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? Vec3(a->velocity.x, 0.0f, a->velocity.y) : Vec3(0.0f);
}

// An agent without a destination reports its own position, and an unknown id reports the zero
// vector.
Vec3 NavCrowd::Destination(NavAgentId id) const {
  const Agent* a = Find(id);
  if (!a || !(a->flags & kHasDestination)) return a ? a->position : Vec3(0.0f);
  return a->target >= 0 ? targets_[a->target].position : paths_[id.slot].destination;
}

bool NavCrowd::HasDestination(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && (a->flags & kHasDestination);
}

bool NavCrowd::IsStopped(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && (a->flags & kStopped);
}

bool NavCrowd::IsOnNavMesh(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && (a->flags & kOnMesh);
}

bool NavCrowd::ReachedDestination(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && (a->flags & kReached);
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? a->remaining : 0.0f;
}

NavAgentState NavCrowd::State(NavAgentId id) const {
  const Agent* a = Find(id);
  if (!a) return {};
  return NavAgentState{a->position, a->velocity, a->remaining, (a->flags & kReached) != 0};
}

// Runs at the start of each Update, before any agent samples a field. A target off the walkable
// area is replaced by the nearest mesh point; if there is none within warpDistance, the field
// stays invalid and its followers head straight for the target.
void NavCrowd::RefreshTargets() {
  const NavGrid& grid = mesh_->Grid();
  for (int ti = 0; ti < kMaxSharedTargets; ++ti) {
    SharedTarget& t = targets_[ti];
    if (t.users == 0) continue;
    Vec2 seed = XZ(t.position);
    if (!grid.IsWalkable(seed)) {
      const NavPoint p = mesh_->FindNearestPoint(t.position, settings_.warpDistance);
      if (!p.found) {
        t.field.Invalidate();
        t.fieldCell = -2;
        continue;
      }
      seed = XZ(p.position);
    }
    const float square = std::max(settings_.fieldRefreshCell, grid.CellSize());
    // Packs the coarse cell into one number, x in the high half and z in the low half. With square
    // = 1, the seed (2.5, -0.5) gives x = 2 and z = -1, stored as 2 and 0xffffffff. The cast
    // through uint32_t stops a negative z from spreading its sign into the x half.
    const int64_t cell = (static_cast<int64_t>(std::floor(seed.x / square)) << 32) ^
                         static_cast<int64_t>(static_cast<uint32_t>(static_cast<int32_t>(std::floor(seed.y / square))));
    int x = 0, z = 0;
    // Besides a target that changed cell, a follower whose sample failed on an incomplete field
    // asks for a new computation through extend. Its cell is then in the needed list, so the walk
    // is told to reach it.
    if (cell != t.fieldCell || !t.field.Valid() || t.extend) {
      t.needed.clear();
      for (uint32_t slot : active_) {
        const Agent& a = agents_[slot];
        if (a.target == ti && grid.CellAt(XZ(a.position), x, z)) t.needed.push_back(grid.Index(x, z));
      }
      t.field.Compute(grid, seed, t.needed);
      t.fieldCell = cell;
      t.extend = false;
      ++stats_.fieldRefreshes;
    } else {
      t.field.MoveTarget(grid, seed);
    }
    t.seed = seed;
  }
}

// Plans from the agent's present position and replaces the stored path. The timer and kNeedsPlan
// are reset even when no path is found, so a failed plan does not keep the flag set and waits for
// replanSeconds instead of using up the budget at every step.
void NavCrowd::Plan(uint32_t slot) {
  Agent& a = agents_[slot];
  Path& p = paths_[slot];
  const NavPathResult r = mesh_->FindPath(a.position, p.destination, p.corners, settings_.warpDistance);
  ++stats_.pathPlans;
  p.planned = p.destination;
  p.sincePlan = 0.0f;
  p.next = 0;
  p.count = r.cornerCount;
  p.truncated = r.truncated;
  a.flags &= static_cast<uint8_t>(~kNeedsPlan);
  if (r.cornerCount == 0) {
    a.flags &= static_cast<uint8_t>(~kHasPath);
    return;
  }
  a.flags |= kHasPath;
  // Summed from the end backwards: for three corners with legs of 2 and 3, after becomes {5, 3,
  // 0}. The remaining distance is then one addition per step, whatever the number of corners.
  float after = 0.0f;
  p.after[p.count - 1] = 0.0f;
  for (int i = p.count - 2; i >= 0; --i) {
    after += Length(XZ(p.corners[i + 1] - p.corners[i]));
    p.after[i] = after;
  }
}

bool NavCrowd::SteerOwnPath(uint32_t slot, Agent& a, Vec2& dir) {
  Path& p = paths_[slot];
  const Vec2 pos = XZ(a.position);
  // No path yet, or none found: the agent gets no direction and reports the straight-line
  // distance.
  if (!(a.flags & kHasPath)) {
    a.remaining = Length(XZ(p.destination) - pos);
    dir = Vec2(0.0f);
    return false;
  }
  const float reach = CornerReach(a.params.radius);
  // Stops before the last corner, so p.next stays a valid index and the final point is approached
  // by distance rather than ticked off.
  while (p.next < p.count - 1) {
    const Vec2 d = XZ(p.corners[p.next]) - pos;
    if (d.x * d.x + d.y * d.y > reach * reach) break;
    ++p.next;
  }
  const Vec2 to = XZ(p.corners[p.next]) - pos;
  const float len = Length(to);
  a.remaining = len + p.after[p.next];
  // The path ends short of the destination, so the straight line for the rest is added; otherwise
  // the end of a partial path could count as arrival.
  if (p.truncated) a.remaining += Length(XZ(p.destination - p.corners[p.count - 1]));
  dir = len > 1e-5f ? to / len : Vec2(0.0f);
  return true;
}

// Straight-line movement with no walls, separation or acceleration; the height stays as it was.
// Arrival follows the same slack rules as in Update.
void NavCrowd::StepWithoutMesh(float dt) {
  for (uint32_t slot : active_) {
    Agent& a = agents_[slot];
    if (!(a.flags & kHasDestination)) {
      a.flags &= static_cast<uint8_t>(~kReached);
      a.remaining = 0.0f;
      a.velocity = Vec2(0.0f);
      continue;
    }
    const Vec3 dest = a.target >= 0 ? targets_[a.target].position : paths_[slot].destination;
    const Vec2 to = XZ(dest - a.position);
    const float len = Length(to);
    a.remaining = len;
    const float slack = (a.flags & kReached) ? kReachedSlack : kArriveSlack;
    const bool reached = len <= a.params.stoppingDistance + slack;
    if (reached) a.remaining = std::min(len, a.params.stoppingDistance);
    a.flags = reached ? (a.flags | kReached) : (a.flags & static_cast<uint8_t>(~kReached));
    if ((a.flags & kStopped) || reached) {
      a.velocity = Vec2(0.0f);
      continue;
    }
    // Limits the step so the agent does not pass its stopping distance: with 0.2 left to go and
    // speed * dt = 0.3, it moves 0.2.
    const float step = std::min(a.params.speed * dt, len - a.params.stoppingDistance);
    if (step <= 0.0f) continue;
    const Vec2 dir = to / len;
    a.velocity = dir * a.params.speed;
    a.position.x += dir.x * step;
    a.position.z += dir.y * step;
  }
}

void NavCrowd::Update(float dt) {
  // Also rejects NaN. A positive dt is required, since both the braking speed and the velocity in
  // FinishAgent divide by it.
  if (!(dt > 0.0f)) return;
  if (!mesh_) {
    StepWithoutMesh(dt);
    return;
  }
  RefreshTargets();
  const NavGrid& grid = mesh_->Grid();
  const size_t n = active_.size();
  // from_, push_ and agentBin_ are resized only here and together, so the size of one stands for
  // all three. They never shrink.
  if (from_.size() < n) {
    from_.resize(n);
    push_.resize(n);
    agentBin_.resize(n);
  }
  int plansLeft = settings_.maxPlansPerUpdate;
  float maxRadius = 0.0f;
  for (size_t k = 0; k < n; ++k) {
    const uint32_t slot = active_[k];
    Agent& a = agents_[slot];
    // Kept as the start of the move: FinishAgent checks the whole way from here, because the step
    // taken below ignores walls.
    from_[k] = XZ(a.position);
    maxRadius = std::max(maxRadius, a.params.radius);
    if (!(a.flags & kOnMesh)) continue;
    Vec2 dir(0.0f);
    if (!(a.flags & kHasDestination)) {
      a.remaining = 0.0f;
    } else if (a.target >= 0) {
      SharedTarget& t = targets_[a.target];
      if (!t.field.Sample(grid, XZ(a.position), dir, a.remaining)) {
        // Only marks the entry; the field is recomputed by RefreshTargets in the next Update, and
        // until then the agent uses the straight line.
        if (t.field.Valid() && !t.field.Complete()) t.extend = true;
        // Not connected to the target (or the target is nowhere near the mesh): head straight for it.
        const Vec2 to = XZ(t.position) - XZ(a.position);
        a.remaining = Length(to);
        dir = a.remaining > 1e-5f ? to / a.remaining : Vec2(0.0f);
      }
    } else {
      Path& p = paths_[slot];
      p.sincePlan += dt;
      // A truncated path is planned again once the agent heads for its last corner, so a long way
      // is covered in sections. Agents beyond this step's plan budget keep their due state and try
      // again at the next step, meanwhile using whatever path they have.
      const bool due =
          (a.flags & kNeedsPlan) || p.sincePlan >= settings_.replanSeconds || (p.truncated && p.next >= p.count - 1);
      if (due && plansLeft > 0) {
        --plansLeft;
        Plan(slot);
      }
      SteerOwnPath(slot, a, dir);
    }
    const float stop = a.params.stoppingDistance;
    // Arrival has a little slack, more once arrived, so an agent jostled at its stopping distance
    // does not flicker between reached and not; a reached agent reports at most its stopping
    // distance, so "reached" and "remaining <= stopping distance" always agree.
    const float slack = (a.flags & kReached) ? kReachedSlack : kArriveSlack;
    const bool reached = (a.flags & kHasDestination) && a.remaining <= stop + slack;
    if (reached) a.remaining = std::min(a.remaining, stop);
    a.flags = reached ? (a.flags | kReached) : (a.flags & static_cast<uint8_t>(~kReached));
    if (a.flags & kStopped) {
      a.velocity = Vec2(0.0f);
      continue;
    }
    // Brake so as to stand still at the stopping distance, and never step past it.
    float desiredSpeed = 0.0f;
    if (!reached && (a.flags & kHasDestination)) {
      const float left = a.remaining - stop;
      // The root is the highest speed that can still be braked to zero over the distance left.
      // With acceleration 8, speed 3.5 and dt 0.05, 1 unit left gives min(3.5, 4, 20) = 3.5, and
      // 0.25 left gives min(3.5, 2, 5) = 2.
      desiredSpeed = std::min({a.params.speed, std::sqrt(2.0f * a.params.acceleration * left), left / dt});
    }
    const Vec2 desired = dir * desiredSpeed;
    Vec2 dv = desired - a.velocity;
    const float dvLen = Length(dv);
    const float maxDv = a.params.acceleration * dt;
    // Caps the change of velocity as a vector, so turning and braking share the same acceleration
    // limit.
    if (dvLen > maxDv) dv *= maxDv / dvLen;
    a.velocity += dv;
    a.position.x += a.velocity.x * dt;
    a.position.z += a.velocity.y * dt;
  }
  // A bin is at least as wide as the largest possible sum of two radii, so overlapping agents are
  // never more than one bin apart. Separate relies on this when it looks only at adjacent bins.
  binSize_ = std::max(1.0f, 2.0f * maxRadius);
  Separate(dt);
  for (size_t k = 0; k < n; ++k) {
    Agent& a = agents_[active_[k]];
    if (!(a.flags & kOnMesh)) continue;
    FinishAgent(a, from_[k], push_[k].x, push_[k].y, dt);
  }
}

// Sorts the agents into bins with a counting sort, sums half the overlap of each pair into both
// partners, and leaves one capped push per agent in push_. It moves nobody itself.
void NavCrowd::Separate(float /*dt*/) {
  const NavGrid& grid = mesh_->Grid();
  const size_t n = active_.size();
  // Bins cover only the rectangle the agents occupy, so a small crowd pays for a small grid.
  const float inv = 1.0f / binSize_;
  const Vec2 gridOrigin = grid.Origin();
  const int fullW = static_cast<int>(std::ceil(static_cast<float>(grid.Width()) * grid.CellSize() * inv)) + 1;
  const int fullD = static_cast<int>(std::ceil(static_cast<float>(grid.Depth()) * grid.CellSize() * inv)) + 1;
  int minX = fullW, minZ = fullD, maxX = -1, maxZ = -1;
  for (size_t k = 0; k < n; ++k) {
    const Vec2 p = XZ(agents_[active_[k]].position);
    // Positions outside the grid are counted in the border bins.
    const int x = std::clamp(static_cast<int>((p.x - gridOrigin.x) * inv), 0, fullW - 1);
    const int z = std::clamp(static_cast<int>((p.y - gridOrigin.y) * inv), 0, fullD - 1);
    // Both indices share 32 bits for now, so each must fit in 16. They become a single bin number
    // once the occupied rectangle is known.
    agentBin_[k] = static_cast<uint32_t>(z) << 16 | static_cast<uint32_t>(x);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
  }
  // With no agents the minima and maxima were never updated, and the width and depth below would
  // come out as nonsense.
  if (n == 0) return;
  const int w = maxX - minX + 1;
  const int d = maxZ - minZ + 1;
  binOrigin_ = gridOrigin;
  binW_ = w;
  binD_ = d;
  const size_t bins = static_cast<size_t>(w) * d;
  if (binStart_.size() < bins + 1) binStart_.resize(bins + 1);
  std::fill(binStart_.begin(), binStart_.begin() + static_cast<long>(bins) + 1, 0u);
  if (binAgent_.size() < n) {
    binAgent_.resize(n);
    binPos_.resize(n);
    binRadius_.resize(n);
    binPush_.resize(n);
    sortedAt_.resize(n);
  }
  for (size_t k = 0; k < n; ++k) {
    const int x = static_cast<int>(agentBin_[k] & 0xffffu) - minX;
    const int z = static_cast<int>(agentBin_[k] >> 16) - minZ;
    const uint32_t b = static_cast<uint32_t>(z * w + x);
    agentBin_[k] = b;
    // Counted one place further on, so that the running sum turns the counts directly into starts:
    // counts 2, 0, 3 become 0, 2, 2, 5.
    ++binStart_[b + 1];
  }
  for (size_t b = 0; b < bins; ++b) binStart_[b + 1] += binStart_[b];
  // Fill by advancing each bin's start, then shift the starts back.
  for (size_t k = 0; k < n; ++k) {
    const Agent& a = agents_[active_[k]];
    const uint32_t at = binStart_[agentBin_[k]]++;
    binAgent_[at] = static_cast<uint32_t>(k);
    binPos_[at] = XZ(a.position);
    // A zero radius makes the pair test skip agents that are off the mesh, so they neither push
    // nor get pushed.
    binRadius_[at] = (a.flags & kOnMesh) ? a.params.radius : 0.0f;
    binPush_[at] = Vec2(0.0f);
    sortedAt_[k] = at;
  }
  // In the example the filling left 2, 2, 5, 5; shifting by one restores 0, 2, 2, 5.
  for (size_t b = bins; b > 0; --b) binStart_[b] = binStart_[b - 1];
  binStart_[0] = 0;

  // Each overlapping pair once: within a bin, then with the bins to the right and in the next row.
  auto pair = [this](uint32_t i, uint32_t j) {
    const float rr = binRadius_[i] + binRadius_[j];
    const Vec2 dp = binPos_[i] - binPos_[j];
    const float d2 = dp.x * dp.x + dp.y * dp.y;
    if (d2 >= rr * rr || binRadius_[i] <= 0.0f || binRadius_[j] <= 0.0f) return;
    Vec2 shove;
    if (d2 < 1e-10f) {
      // Standing on the same spot: part along a direction fixed by the pair.
      const float angle = static_cast<float>((i * 2654435761u + j * 40503u) % 6283u) * 0.001f;
      shove = Vec2(std::cos(angle), std::sin(angle)) * (rr * 0.5f);
    } else {
      const float dist = std::sqrt(d2);
      // Each partner takes half of the overlap: two agents of radius 0.5 at distance 0.8 overlap
      // by 0.2 and get 0.1 each, in opposite directions.
      shove = dp * ((rr - dist) * 0.5f / dist);
    }
    binPush_[i] += shove;
    binPush_[j] -= shove;
  };
  // Walk the agents in bin order (not the bins: most are empty in a small crowd).
  for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
    const uint32_t b = agentBin_[binAgent_[i]];
    const int bx = static_cast<int>(b % static_cast<uint32_t>(w));
    const int bz = static_cast<int>(b / static_cast<uint32_t>(w));
    // Bins of a row lie next to each other in the sorted arrays, so neighbouring bins form one
    // range. With w = 4 and b = 5, this range ends at binStart_[7] and covers the rest of bin 5
    // and bin 6; the next row runs from binStart_[8] to binStart_[11], which is bins 8 to 10. The
    // left and previous-row neighbours have already paired themselves with this agent.
    const uint32_t right = bx + 1 < w ? binStart_[b + 2] : binStart_[b + 1];
    for (uint32_t j = i + 1; j < right; ++j) pair(i, j);
    if (bz + 1 < d) {
      const uint32_t row0 = binStart_[b + w - (bx > 0 ? 1 : 0)];
      const uint32_t row1 = binStart_[b + w + (bx + 1 < w ? 2 : 1)];
      for (uint32_t j = row0; j < row1; ++j) pair(i, j);
    }
  }

  const float stiffness = settings_.separationStiffness;
  for (size_t k = 0; k < n; ++k) {
    const uint32_t at = sortedAt_[k];
    Vec2 push = binPush_[at] * stiffness;
    const float r = binRadius_[at];
    const float len = Length(push);
    // An agent in a dense knot collects many shoves; the cap keeps one step's push within its own
    // radius.
    if (len > r) push *= r / std::max(len, 1e-6f);
    push_[k] = push;
  }
}

// Replays the step and the push together from the old position, applying the walls, and then sets
// the final position, height and velocity.
void NavCrowd::FinishAgent(Agent& a, Vec2 from, float pushX, float pushZ, float dt) {
  const NavGrid& grid = mesh_->Grid();
  const Vec2 to(a.position.x + pushX, a.position.z + pushZ);
  const Vec2 move = to - from;
  const float len = Length(move);
  // Long moves (big frames, hard shoves) are checked in pieces so they cannot hop over a wall;
  // after a wall is hit, the rest of the move slides along it.
  const float piece = 0.5f * grid.CellSize();
  // With a cell size of 0.5 a piece is at most 0.25, so a move of 0.6 takes three steps of 0.2.
  const int steps = len > piece ? static_cast<int>(std::ceil(len / piece)) : 1;
  Vec2 step = move / static_cast<float>(steps);
  Vec2 p = from;
  for (int i = 0; i < steps; ++i) {
    p += step;
    Vec2 nrm;
    if (grid.Constrain(p, nrm)) {
      const float into = step.x * nrm.x + step.y * nrm.y;
      // Removes only the part that goes into the wall: a step of (0.2, -0.1) against the normal
      // (0, 1) becomes (0.2, 0). A step already leading away is left alone.
      if (into < 0.0f) step -= nrm * into;
    }
  }
  // Half of the velocity is what really happened: an agent held back by the crowd or a wall
  // loses speed against it, so a jam does not press agents into one another, yet keeps enough
  // of its intent for the crowd to stay fluid and flow around the jam.
  if (!(a.flags & kStopped)) {
    Vec2 v = (p - from) / dt * 0.5f + a.velocity * 0.5f;
    const float len2 = v.x * v.x + v.y * v.y;
    const float top = a.params.speed;
    // The real movement includes the push, which could otherwise leave the agent faster than its
    // own speed.
    if (len2 > top * top) v *= top / std::sqrt(len2);
    a.velocity = v;
  }
  a.position.x = p.x;
  a.position.z = p.y;
  a.position.y = grid.GroundY(p, a.position.y);
}

}  // namespace engine
