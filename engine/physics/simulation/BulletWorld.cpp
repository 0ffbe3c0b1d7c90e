#include "engine/physics/simulation/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/BulletMemory.h"
#include "engine/physics/simulation/Broadphase.h"
#include "engine/physics/simulation/Impl.h"
#include "engine/physics/simulation/Records.h"

namespace engine::physics {

namespace detail {

bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* a = static_cast<const ColliderRec*>(s0->getUserPointer());
  auto* b = static_cast<const ColliderRec*>(s1->getUserPointer());
  if (!a || !b || !a->layerMasks) return true;
  return (a->layerMasks[a->layer & 31] & Bit(b->layer)) != 0;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const ObjInfo* a = Info(pair.m_pProxy0);
  const ObjInfo* b = Info(pair.m_pProxy1);
  const bool solid = a->active && b->active && !a->trigger && !b->trigger && (a->dynamic || b->dynamic) &&
                     (a->groupBits & b->maskBits) != 0;
  if (solid) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  } else if (pair.m_algorithm) {
    // A pair that stopped being solid (a collider was disabled): drop its manifold so the solver
    // does not keep pushing on stale points.
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
  }
}

void World::solveConstraints(btContactSolverInfo& info) {
  if (moving_->empty()) return;
  group_.assign(moving_->begin(), moving_->end());
  btDispatcher* d = getDispatcher();
  const int manifolds = d->getNumManifolds();
  m_constraintSolver->prepareSolve(static_cast<int>(group_.size()), manifolds);
  m_constraintSolver->solveGroup(group_.data(), static_cast<int>(group_.size()),
                                 manifolds ? d->getInternalManifoldPointer() : nullptr, manifolds, nullptr, 0, info,
                                 m_debugDrawer, d);
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

void World::performDiscreteCollisionDetection() {
  updateAabbs();
  computeOverlappingPairs();
  btOverlappingPairCache* cache = getPairCache();
  auto* dispatcher = static_cast<btCollisionDispatcher*>(getDispatcher());
  for (btRigidBody* rb : *moving_) {
    btBroadphaseProxy* self = rb->getBroadphaseHandle();
    candidates_.clear();
    ProxyCollector collect;
    collect.out = &candidates_;
    getBroadphase()->aabbTest(self->m_aabbMin, self->m_aabbMax, collect);
    for (btCollisionObject* other : candidates_) {
      if (other == rb) continue;
      // A pair of two moving bodies is dispatched once, from the one whose proxy came first. Not by
      // address: where the allocator puts bodies must not decide the order the solver sees pairs.
      if (Info(other)->dynamic && other->getBroadphaseHandle()->m_uniqueId < self->m_uniqueId) continue;
      if (btBroadphasePair* pair = cache->findPair(self, other->getBroadphaseHandle())) {
        RefreshObject(Info(other));
        NearCallback(*pair, *dispatcher, getDispatchInfo());
      }
    }
  }
}

}  // namespace detail

using namespace detail;

Simulation::Impl::Impl(Vec3 g) : gravity(g) {
  InstallBulletMemory();
  // The dispatcher's own pools hold the collision algorithms and manifolds of the solid pairs
  // (those with a body Bullet moves; trigger pairs have none). Beyond them Bullet asks its
  // allocator one block at a time, which our pool serves from blocks given back before.
  btDefaultCollisionConstructionInfo construction;
  construction.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  construction.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  config = std::make_unique<btDefaultCollisionConfiguration>(construction);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  dispatcher->setNearCallback(NearCallback);
  broadphase = std::make_unique<Broadphase>(&filter);
  // We fatten boxes ourselves (Tuning); Bullet's own prediction scales with the box size, not
  // with the motion.
  broadphase->setVelocityPrediction(0.0f);
  broadphase->m_deferedcollide = false;
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<World>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), &worldRigidBodies);
  world->setGravity(btVector3(0, 0, 0));  // applied per body, see PreStep
  filter.colliders = &colliders;
  filter.bodies = &bodies;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  world->setForceUpdateAllAabbs(false);
  gCompoundChildShapePairCallback = ChildPairFilter;
  gCompoundCompoundChildShapePairCallback = ChildPairFilter;
  for (uint32_t& m : layerMasks) m = ~0u;
  scratchObjects.reserve(256);
  events.reserve(256);
  moved.reserve(256);
  sortedEvents.reserve(256);
  eventOrder.reserve(256);
  fastColliders.reserve(256);
  sensors.reserve(256);
  mirrors.reserve(64);
  fastBoxes.reserve(64);
  work.resize(4096);
  fastGroups.reserve(256);
  fastOrder.reserve(256);
  queryOrder.reserve(256);
}

Simulation::Impl::~Impl() {
  for (auto& b : bodies) {
    if (!b) continue;
    if (b->inWorld) world->removeRigidBody(b->rb);
    delete b->rb;
    delete b->compound;
  }
  for (auto& c : colliders) {
    if (!c) continue;
    if (c->objectInWorld) world->removeCollisionObject(c->object);
    delete c->object;
    delete c->shape;
  }
}

}  // namespace engine::physics
