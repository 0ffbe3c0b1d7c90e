#pragma once
// Navigation: the engine system that owns the level's navigation mesh and moves every live
// NavMeshAgent, once per frame after the routines, in scaled time (nothing moves at time scale 0).
//
// The mesh is built from triangles and boxes (BuildNavMesh), or from the scene's NavMeshSource
// components (BuildFromScene, also run after a scene load when the new scene has any). Without a
// mesh, agents walk straight to their destinations on the ground plane. A scene unload drops the
// mesh. Add it once: engine.AddSystem<Navigation>(engine).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/nav/Heading.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class Engine;
class NavMeshAgent;
class Transform;
class NavDestinationSource;

class Navigation : public System {
 public:
  explicit Navigation(Engine& engine, NavCrowdSettings crowd = {});
  ~Navigation() override;

  // Builds (replaces) the mesh. On failure logs the reason as an error, keeps no mesh and
  // returns false.
  bool BuildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings = {});
  // Builds from every live NavMeshSource of the current scene.
  bool BuildFromScene(const NavBuildSettings& settings = {});
  void ClearNavMesh();
  bool HasNavMesh() const { return mesh_.IsBuilt(); }
  const NavMesh& Mesh() const { return mesh_; }

  // Nearest walkable point within maxDistance of point; not found without a mesh.
  NavPoint FindNearestPoint(Vec3 point, float maxDistance) const { return mesh_.FindNearestPoint(point, maxDistance); }

  NavCrowd& Crowd() { return crowd_; }
  const NavCrowd& Crowd() const { return crowd_; }
  int AgentCount() const { return static_cast<int>(agents_.size()); }
  // Makes room for `agents` live agents at once (the crowd's arrays and the agent list), as a
  // level's pools are filled: the crowd's build-up in play then allocates nothing.
  void ReserveAgents(int agents) {
    agents_.reserve(static_cast<size_t>(std::max(0, agents)));
    crowd_.Reserve(agents);
  }

  void AfterRoutines(float dt) override;
  void BeforeSceneUnload() override;
  void AfterSceneLoad() override;

 private:
  friend class NavMeshAgent;
  friend class NavDestinationSource;
  void Join(NavMeshAgent& agent);
  void Leave(NavMeshAgent& agent);
  void Join(NavDestinationSource& source);
  void Leave(NavDestinationSource& source);
  // One live agent as the step walks them, in order: the component, its transform and crowd
  // handle (no pointer chasing to find them), the transform version it last wrote and its turn
  // limit's cached reach.
  struct AgentRecord {
    NavMeshAgent* agent = nullptr;
    Transform* transform = nullptr;
    NavAgentId id;
    uint64_t writtenVersion = 0;
    HeadingTurn turn;
  };
  void WriteBack(AgentRecord& record, float dt);

  Engine& engine_;
  NavMesh mesh_;
  NavCrowd crowd_;
  std::vector<AgentRecord> agents_;
  std::vector<NavDestinationSource*> sources_;
  std::vector<class NavMeshSource*> sceneSources_;  // scratch for BuildFromScene
};

}  // namespace engine
