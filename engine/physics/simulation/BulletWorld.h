#pragma once
// Bullet's dynamics world as the simulation drives it, and the callbacks it hands to Bullet: the
// near callback of the dispatcher and the child-pair filter of compound shapes (a Bullet global,
// installed when a simulation is made).

#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace engine::physics::detail {

// Compound children whose layers do not collide make no contact.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1);

// Bullet computes contacts (manifolds) only for solid pairs with a body in the world; trigger
// pairs are tested by the contact pass after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// The dynamics world with our AABB feeding: only bodies Bullet moves are refreshed by the step;
// everything else is refreshed when it is placed. Narrowphase (manifolds for the solver) runs only
// for the pairs of those bodies, found through their own boxes: walking the whole pair cache would
// visit every trigger pair, which the contact pass tests itself.
class World : public btDiscreteDynamicsWorld {
 public:
  World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
        const std::vector<btRigidBody*>* moving)
      : btDiscreteDynamicsWorld(d, b, s, c), moving_(moving) {
    candidates_.reserve(64);
  }

  void updateAabbs() override {
    for (btRigidBody* rb : *moving_) updateSingleAabb(rb);
  }
  // No kinematic btRigidBody is ever in the world (kinematic colliders are plain objects).
  void saveKinematicState(btScalar) override {}

  // Every body Bullet moves is solved as one group: there are few of them, while building islands
  // walks every collision object and every pair.
  void calculateSimulationIslands() override {}
  void solveConstraints(btContactSolverInfo& info) override;

  void performDiscreteCollisionDetection() override;

 private:
  const std::vector<btRigidBody*>* moving_;
  std::vector<btCollisionObject*> candidates_;
  std::vector<btCollisionObject*> group_;
};

}  // namespace engine::physics::detail
