// Crowd chasing one moving target in a 100 x 100 arena with obstacles: our shared-field crowd
// against Detour's own crowd (with obstacle avoidance), same mesh, same agents, same target.
//
// Counters per run:
//   us_per_update  mean wall time of one crowd update (dt = 1/60 s), one thread
//   ns_per_agent   the same divided by the agent count
//   stuck_pct      share of agents that moved less than 0.5 units during a second while farther
//                  than 10 units from the target, averaged over the measured seconds
//   stuck_max_pct  the worst second
//   allocs_per_update  heap allocations during the measured updates, per update (ours: 0)
// Run: build/bench/nav/nav_crowd_bench [--benchmark_filter=Shared]

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/nav/FlowField.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupUpdates = 120;
constexpr float kHalfArena = 50.0f;

engine::NavBuildInput ArenaInput() {
  engine::NavBuildInput in;
  in.AddGroundQuad(Vec3(0.0f), Vec2(2.0f * kHalfArena, 2.0f * kHalfArena));
  // 16 rocks and crates, none within 8 units of the centre, some turned.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int i = 0; i < 16; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / 16.0f + 0.3f * u(rng);
    const float radius = (i % 2 == 0 ? 16.0f : 34.0f) + 3.0f * u(rng);
    const Vec3 c(std::cos(angle) * radius, 1.0f, std::sin(angle) * radius);
    if (i % 3 == 0) {
      in.obstacleCylinders.push_back(engine::NavCylinder{c, 1.5f + u(rng) * 0.5f, 1.0f});
    } else {
      in.obstacleBoxes.push_back(engine::NavBox{c, Vec3(2.5f + u(rng), 1.0f, 1.0f + 0.5f * u(rng)),
                                                engine::AngleAxis(90.0f * u(rng), engine::kUp)});
    }
  }
  return in;
}

const engine::NavMesh& Arena() {
  static const std::unique_ptr<engine::NavMesh> mesh = [] {
    auto m = std::make_unique<engine::NavMesh>();
    std::string error;
    if (!m->Build(ArenaInput(), {}, &error)) std::abort();
    return m;
  }();
  return *mesh;
}

// The target walks a slow loop around the arena centre, like a kiting player.
Vec3 TargetAt(int update) {
  const float t = static_cast<float>(update) * kDt;
  const float angle = t * 4.0f / 25.0f;  // 4 units per second on a 25 unit circle
  return Vec3(std::cos(angle) * 25.0f, 0.0f, std::sin(angle) * 25.0f);
}

struct Spawn {
  Vec3 position;
  float speed;
};

std::vector<Spawn> Spawns(int count) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> pos(-kHalfArena + 1.0f, kHalfArena - 1.0f);
  std::uniform_real_distribution<float> speed(3.5f, 5.2f);
  std::vector<Spawn> out;
  while (static_cast<int>(out.size()) < count) {
    const Vec3 p(pos(rng), 0.0f, pos(rng));
    const engine::NavPoint n = Arena().FindNearestPoint(p, 0.5f);
    if (n.found) out.push_back({n.position, speed(rng)});
  }
  return out;
}

class StuckMeter {
 public:
  explicit StuckMeter(int n) : last_(n) {}
  template <class PositionOf>
  void Sample(int n, Vec3 target, PositionOf positionOf, bool first) {
    int stuck = 0;
    for (int i = 0; i < n; ++i) {
      const Vec3 p = positionOf(i);
      if (!first) {
        const float moved = glm::length(Vec2(p.x - last_[i].x, p.z - last_[i].z));
        const float far = glm::length(Vec2(p.x - target.x, p.z - target.z));
        if (moved < 0.5f && far > 10.0f) ++stuck;
      }
      last_[i] = p;
    }
    if (first) return;
    const double share = 100.0 * stuck / n;
    sum_ += share;
    max_ = std::max(max_, share);
    ++samples_;
  }
  double Mean() const { return samples_ ? sum_ / samples_ : 0.0; }
  double Max() const { return max_; }

 private:
  std::vector<Vec3> last_;
  double sum_ = 0.0;
  double max_ = 0.0;
  int samples_ = 0;
};

void Report(benchmark::State& state, int n, double totalUs, long updates, const StuckMeter& stuck, uint64_t allocs) {
  state.counters["allocs_per_update"] = static_cast<double>(allocs) / static_cast<double>(updates);
  state.counters["us_per_update"] = totalUs / static_cast<double>(updates);
  state.counters["ns_per_agent"] = 1000.0 * totalUs / static_cast<double>(updates) / n;
  state.counters["stuck_pct"] = stuck.Mean();
  state.counters["stuck_max_pct"] = stuck.Max();
}

void BM_SharedFieldCrowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::NavCrowd crowd(&Arena());
  crowd.Reserve(n);
  std::vector<engine::NavAgentId> ids;
  for (const Spawn& s : Spawns(n)) {
    engine::NavAgentParams p;
    p.radius = 0.45f;
    p.speed = s.speed;
    p.acceleration = 25.0f;
    p.stoppingDistance = 1.3f;
    ids.push_back(crowd.AddAgent(s.position, p));
  }
  int update = 0;
  auto step = [&] {
    const Vec3 target = TargetAt(update++);
    for (const engine::NavAgentId id : ids) crowd.SetSharedDestination(id, 1, target);
    crowd.Update(kDt);
  };
  for (int i = 0; i < kWarmupUpdates; ++i) step();
  StuckMeter stuck(n);
  auto positionOf = [&](int i) { return crowd.Position(ids[i]); };
  stuck.Sample(n, TargetAt(update), positionOf, true);
  double totalUs = 0.0;
  long updates = 0;
  const uint64_t allocsBefore = bench_support::AllocationCount();
  const int refreshesBefore = crowd.Stats().fieldRefreshes;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ++updates;
    if (updates % 60 == 0) {
      state.PauseTiming();
      stuck.Sample(n, TargetAt(update), positionOf, false);
      state.ResumeTiming();
    }
  }
  Report(state, n, totalUs, updates, stuck, bench_support::AllocationCount() - allocsBefore);
  state.counters["field_refreshes_per_s"] =
      static_cast<double>(crowd.Stats().fieldRefreshes - refreshesBefore) / (static_cast<double>(updates) * kDt);
}

void BM_DetourCrowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const dtNavMesh* mesh = static_cast<const dtNavMesh*>(Arena().DetourMesh());
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(n, 0.45f, const_cast<dtNavMesh*>(mesh));
  const dtNavMeshQuery* query = crowd->getNavMeshQuery();
  const float ext[3] = {2.0f, 4.0f, 2.0f};
  std::vector<int> idx;
  for (const Spawn& s : Spawns(n)) {
    dtCrowdAgentParams p{};
    p.radius = 0.45f;
    p.height = 2.0f;
    p.maxAcceleration = 25.0f;
    p.maxSpeed = s.speed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    idx.push_back(crowd->addAgent(&s.position.x, &p));
  }
  int update = 0;
  Vec3 requested(1e9f);
  auto step = [&] {
    const Vec3 target = TargetAt(update++);
    // Re-target when the target has moved half a unit, as often as the shared field refreshes.
    if (glm::length(target - requested) > 0.5f) {
      dtPolyRef ref = 0;
      float nearest[3];
      query->findNearestPoly(&target.x, ext, crowd->getFilter(0), &ref, nearest);
      for (int i : idx) crowd->requestMoveTarget(i, ref, nearest);
      requested = target;
    }
    crowd->update(kDt, nullptr);
  };
  for (int i = 0; i < kWarmupUpdates; ++i) step();
  StuckMeter stuck(n);
  auto positionOf = [&](int i) {
    const float* p = crowd->getAgent(idx[i])->npos;
    return Vec3(p[0], p[1], p[2]);
  };
  stuck.Sample(n, TargetAt(update), positionOf, true);
  double totalUs = 0.0;
  long updates = 0;
  const uint64_t allocsBefore = bench_support::AllocationCount();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ++updates;
    if (updates % 60 == 0) {
      state.PauseTiming();
      stuck.Sample(n, TargetAt(update), positionOf, false);
      state.ResumeTiming();
    }
  }
  Report(state, n, totalUs, updates, stuck, bench_support::AllocationCount() - allocsBefore);
  dtFreeCrowd(crowd);
}

// One full refresh of a shared distance field over the whole arena (the worst case: followers
// everywhere).
void BM_FieldRefreshWholeArena(benchmark::State& state) {
  engine::FlowField field;
  int i = 0;
  for (auto _ : state) {
    const Vec3 t = TargetAt(i++ * 7);
    field.Compute(Arena().Grid(), Vec2(t.x, t.z));
    benchmark::DoNotOptimize(field.CellDistance(0));
  }
  state.counters["cells"] = Arena().Grid().WalkableCount();
}

}  // namespace

BENCHMARK(BM_FieldRefreshWholeArena)->Unit(benchmark::kMicrosecond);
// 20 simulated seconds per run for ours, 10 for Detour's crowd (it is far slower at 5,000).
BENCHMARK(BM_SharedFieldCrowd)->Arg(200)->Arg(2000)->Arg(5000)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourCrowd)->Arg(200)->Arg(2000)->Arg(5000)->Iterations(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
