#pragma once
// A small physics scene for tests: an Engine with a PhysicsWorld, helpers that make collider
// objects of each body kind, and a probe behaviour that records the contacts it receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/LogCapture.h"

namespace physics_test {

using engine::Collider;
using engine::GameObject;
using engine::Quat;
using engine::RigidBody;
using engine::Vec3;

// Records "enter X", "exit X", "collision X" with X the other collider's object name.
class ContactProbe : public engine::Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    events.push_back("enter " + other.gameObject().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name); }
  void OnCollisionEnter(Collider& other) override {
    events.push_back("collision " + other.gameObject().name);
    if (onCollision) onCollision(other);
  }
  int Count(std::string_view e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

  std::vector<std::string> events;
  std::function<void(Collider&)> onEnter, onCollision;
};

// Moves its object by `velocity` every physics step through the transform.
class Mover : public engine::Component {
 public:
  void OnFixedUpdate() override {
    transform().SetPosition(transform().Position() + velocity * engine().time().DeltaTime());
  }
  Vec3 velocity{0.0f};
};

enum class Body { Dynamic, Kinematic, None };

inline const char* Name(Body b) { return b == Body::Dynamic ? "Dynamic" : b == Body::Kinematic ? "Kinematic" : "None"; }

class PhysicsTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::PhysicsWorld& physics = engine.AddSystem<engine::PhysicsWorld>(engine);
  testing_support::LogCapture logs{engine.log()};
  engine::Scene& scene = engine.scene();

  GameObject* Object(const std::string& name, Vec3 position, engine::Transform* parent = nullptr, bool active = true) {
    GameObject* o = scene.CreateObject(name, parent, active);
    o->transform().SetPosition(position);
    return o;
  }

  // A body without gravity (or none), then its collider, then a probe.
  RigidBody* AddBody(GameObject* o, Body body, bool gravity = false) {
    if (body == Body::None) return nullptr;
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetUseGravity(gravity);
    rb->SetKinematic(body == Body::Kinematic);
    return rb;
  }

  GameObject* Sphere(const std::string& name, Vec3 position, float radius, bool trigger, Body body = Body::None,
                     int layer = 0) {
    GameObject* o = Object(name, position);
    o->layer = layer;
    AddBody(o, body);
    auto* c = o->AddComponent<engine::SphereCollider>();
    c->SetRadius(radius);
    c->SetTrigger(trigger);
    o->AddComponent<ContactProbe>();
    return o;
  }

  GameObject* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger, Body body = Body::None) {
    GameObject* o = Object(name, position);
    AddBody(o, body);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    o->AddComponent<ContactProbe>();
    return o;
  }

  GameObject* Ground() {
    GameObject* g = Box("Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, false);
    g->tag = "Ground";
    return g;
  }

  static ContactProbe& Probe(GameObject* o) { return *o->GetComponent<ContactProbe>(); }
  static Collider& Col(GameObject* o) { return *o->GetComponent<Collider>(); }

  // Runs frames until `steps` more physics steps have run.
  void Steps(int steps) {
    const uint64_t target = physics.StepCount() + static_cast<uint64_t>(steps);
    for (int guard = 0; physics.StepCount() < target && guard < 100000; ++guard) engine.Step(1);
  }
};

}  // namespace physics_test
