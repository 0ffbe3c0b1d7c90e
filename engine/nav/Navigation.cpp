#include "engine/nav/Navigation.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/Heading.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

Navigation::Navigation(Engine& engine, NavCrowdSettings crowd) : engine_(engine), crowd_(nullptr, crowd) {}

Navigation::~Navigation() {
  // Components still registered (a scene torn down after the system) must not call back here.
  for (AgentRecord& r : agents_) r.agent->navigation_ = nullptr, r.agent->index_ = -1;
  for (NavDestinationSource* s : sources_) s->navigation_ = nullptr, s->index_ = -1;
}

bool Navigation::BuildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings) {
  std::string error;
  const bool ok = mesh_.Build(input, settings, &error);
  if (!ok) engine_.log().Error(error);
  crowd_.SetNavMesh(ok ? &mesh_ : nullptr);
  // The crowd placed every agent on the new mesh: move their objects there.
  for (AgentRecord& r : agents_) {
    r.transform->SetPosition(crowd_.Position(r.id));
    r.writtenVersion = r.transform->Version();
  }
  return ok;
}

bool Navigation::BuildFromScene(const NavBuildSettings& settings) {
  NavBuildInput input;
  sceneSources_.clear();
  engine_.scene().FindObjectsOfType<NavMeshSource>(sceneSources_);
  for (NavMeshSource* s : sceneSources_) {
    if (!s->IsActiveAndEnabled()) continue;
    const Transform& t = s->transform();
    NavBox box;
    box.center = t.TransformPoint(s->center);
    box.rotation = t.Rotation();
    box.halfExtents = glm::abs(s->size * t.LossyScale()) * 0.5f;
    if (s->kind == NavSourceKind::Walkable) {
      input.AddGroundBox(box);
    } else {
      input.obstacleBoxes.push_back(box);
    }
  }
  sceneSources_.clear();
  if (input.groundIndices.empty()) {
    engine_.log().Error("navigation mesh: the scene has no walkable NavMeshSource");
    ClearNavMesh();
    return false;
  }
  return BuildNavMesh(input, settings);
}

void Navigation::ClearNavMesh() {
  mesh_.Clear();
  crowd_.SetNavMesh(nullptr);
}

void Navigation::BeforeSceneUnload() { ClearNavMesh(); }

void Navigation::AfterSceneLoad() {
  sceneSources_.clear();
  engine_.scene().FindObjectsOfType<NavMeshSource>(sceneSources_);
  const bool any = !sceneSources_.empty();
  sceneSources_.clear();
  if (any) BuildFromScene();
}

void Navigation::Join(NavMeshAgent& agent) {
  agent.id_ = crowd_.AddAgent(agent.transform().Position(), agent.Params());
  agent.onSharedField_ = false;
  if (agent.hasDestination_) {
    if (agent.shared_) {
      agent.onSharedField_ = crowd_.SetSharedDestination(agent.id_, agent.sharedKey_, agent.destination_);
    } else {
      crowd_.SetDestination(agent.id_, agent.destination_);
    }
  }
  crowd_.SetStopped(agent.id_, agent.isStopped_);
  agent.reached_ = false;
  agent.remaining_ = 0.0f;
  agent.navigation_ = this;
  agent.index_ = static_cast<int>(agents_.size());
  AgentRecord& record = agents_.emplace_back();
  record.agent = &agent;
  record.transform = &agent.transform();
  record.id = agent.id_;
  if (!crowd_.IsOnNavMesh(agent.id_)) {
    const Vec3 p = agent.transform().Position();
    engine_.log().Warning("NavMeshAgent on '" + agent.gameObject().name + "': no walkable ground within " +
                          FormatFloat(crowd_.Settings().warpDistance) + " units of " + FormatVec3(p) +
                          "; it stands until moved");
  }
  agent.transform().SetPosition(crowd_.Position(agent.id_));
  record.writtenVersion = agent.transform().Version();
}

void Navigation::Leave(NavMeshAgent& agent) {
  crowd_.RemoveAgent(agent.id_);
  const int i = agent.index_;
  if (i >= 0 && i < static_cast<int>(agents_.size()) && agents_[i].agent == &agent) {
    agents_[i] = agents_.back();
    agents_[i].agent->index_ = i;
    agents_.pop_back();
  }
  agent.index_ = -1;
  agent.id_ = NavAgentId{};
  agent.onSharedField_ = false;
}

void Navigation::Join(NavDestinationSource& source) {
  source.index_ = static_cast<int>(sources_.size());
  sources_.push_back(&source);
}

void Navigation::Leave(NavDestinationSource& source) {
  const int i = source.index_;
  if (i >= 0 && i < static_cast<int>(sources_.size()) && sources_[i] == &source) {
    sources_[i] = sources_.back();
    sources_[i]->index_ = i;
    sources_.pop_back();
  }
  source.index_ = -1;
}

namespace {

// The per-agent loops below touch objects spread over the heap (components, transforms): each
// asks for the ones a few places ahead so their memory is on its way when they come up.
constexpr size_t kAhead = 8;

// A transform and the scene pointer its object keeps just before it (read by every write).
void PrefetchTransform(const Transform* t) {
  PrefetchBytes(reinterpret_cast<const char*>(t) - sizeof(void*), sizeof(Transform) + sizeof(void*));
}

}  // namespace

void Navigation::AfterRoutines(float dt) {
  if (!(dt > 0.0f)) return;
  // Setters first, so this step walks toward where the targets are after the game's update.
  const size_t sourceCount = sources_.size();
  for (size_t i = 0; i < sourceCount; ++i) {
    if (i + kAhead < sourceCount) PrefetchBytes(sources_[i + kAhead], sizeof(NavDestinationSource) + 32);
    if (i + kAhead / 2 < sourceCount) {
      if (const NavMeshAgent* a = sources_[i + kAhead / 2]->linked_) PrefetchBytes(a, sizeof(NavMeshAgent));
    }
    sources_[i]->PushDestination();
  }
  // Objects moved by game code since the last step: the agent goes where the object was put.
  const size_t n = agents_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) PrefetchTransform(agents_[i + kAhead].transform);
    const AgentRecord& r = agents_[i];
    if (r.transform->Version() != r.writtenVersion) crowd_.Warp(r.id, r.transform->Position());
  }
  crowd_.Update(dt);
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const AgentRecord& ahead = agents_[i + kAhead];
      PrefetchBytes(ahead.agent, sizeof(NavMeshAgent));
      PrefetchTransform(ahead.transform);
      crowd_.Prefetch(ahead.id);
    }
    WriteBack(agents_[i], dt);
  }
}

void Navigation::WriteBack(AgentRecord& record, float dt) {
  NavMeshAgent& agent = *record.agent;
  Transform& t = *record.transform;
  const NavAgentState state = crowd_.State(record.id);
  agent.reached_ = state.reached;
  agent.remaining_ = state.remaining;
  const Vec3 p = state.position;
  if (agent.updateRotation && !agent.isStopped_) {
    // Face the way it walks; once arrived, face the destination (a shooter keeps aiming at its target).
    Vec3 facing(state.velocity.x, 0.0f, state.velocity.y);
    if (facing.x * facing.x + facing.z * facing.z < 0.01f && state.reached) facing = agent.destination_ - p;
    facing.y = 0.0f;
    if (IsNonZero(facing)) {
      t.SetPositionAndRotation(
          p, record.turn.Toward(t.Rotation(), LookAlongGround(facing.x, facing.z), agent.angularSpeed * dt));
    } else {
      t.SetPosition(p);
    }
  } else {
    t.SetPosition(p);
  }
  record.writtenVersion = t.Version();
}

}  // namespace engine
