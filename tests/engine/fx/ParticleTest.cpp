// Particle emitters: play on activation, is-playing and is-alive (with children), the stop
// actions that hand pooled effects back (in the order the emitters were switched on, also for
// emitters that sat idle until played), simulation spaces and time scale 0.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

class ParticleTest : public ::testing::Test {
 protected:
  Engine engine;
  LogCapture logs{engine.log()};
  Scene& scene = engine.scene();

  // A 0.3 s spark burst that lives up to 0.5 s, like a bullet hit.
  ParticleEmitter* Sparks(GameObject* o) {
    auto* e = o->AddComponent<ParticleEmitter>();
    e->duration = 0.3f;
    e->burstCount = 12;
    e->rateOverTime = 20.0f;
    e->startLifetime = {0.2f, 0.5f};
    e->maxParticles = 50;
    return e;
  }
  void Seconds(float s) { engine.Step(static_cast<int>(s * 60.0f + 0.5f)); }
  // An idle effect like an enemy's hit sparks: switched on, waits to be played, lives 0.2 s.
  ParticleEmitter* Idle(const char* name) {
    GameObject* o = scene.CreateObject(name, nullptr, false);
    auto* e = o->AddComponent<ParticleEmitter>();
    e->playOnAwake = false;
    e->duration = 0.1f;
    e->burstCount = 4;
    e->rateOverTime = 0.0f;
    e->startLifetime = {0.2f, 0.2f};
    o->SetActive(true);
    return e;
  }
};

// Notes its object's name when the object is switched off, then runs `then`.
struct OffLog : Component {
  std::vector<std::string>* log = nullptr;
  std::function<void()> then;
  void OnDisable() override {
    log->push_back(gameObject().name);
    if (then) then();
  }
};

TEST_F(ParticleTest, PlaysOnActivationAndDeactivatesItsObjectWhenFinished) {
  GameObject* hit = scene.CreateObject("VFX_BulletHit", nullptr, false);
  auto* sparks = Sparks(hit);
  sparks->stopAction = StopAction::Deactivate;
  EXPECT_FALSE(sparks->IsPlaying());

  hit->SetActive(true);  // the pool switches it on where the bullet hit
  EXPECT_TRUE(sparks->IsPlaying());
  engine.Step();
  EXPECT_GE(sparks->ParticleCount(), 12) << "the burst comes at the start";
  Seconds(0.3f);
  EXPECT_FALSE(sparks->IsEmitting()) << "the cycle is over";
  EXPECT_TRUE(sparks->IsPlaying()) << "still playing while its particles live";
  EXPECT_TRUE(hit->ActiveSelf());
  Seconds(0.55f);
  EXPECT_EQ(sparks->ParticleCount(), 0);
  EXPECT_FALSE(sparks->IsAlive());
  EXPECT_FALSE(hit->ActiveSelf()) << "switched itself off: back in the pool";

  // Taken from the pool again: plays again from the start.
  hit->SetActive(true);
  engine.Step();
  EXPECT_TRUE(sparks->IsPlaying());
  EXPECT_GT(sparks->ParticleCount(), 0);
  Seconds(1.0f);
  EXPECT_FALSE(hit->ActiveSelf());
}

TEST_F(ParticleTest, IsAliveCoversChildrenAndPlayStopReachThem) {
  GameObject* blast = scene.CreateObject("Explosion", nullptr, false);
  auto* core = Sparks(blast);
  core->playOnAwake = false;
  GameObject* smoke = scene.CreateObject("Smoke", &blast->transform());
  auto* smokeEmitter = Sparks(smoke);
  smokeEmitter->playOnAwake = false;
  smokeEmitter->startLifetime = {2.0f, 2.0f};
  blast->SetActive(true);
  EXPECT_FALSE(core->IsAlive());

  core->Play();  // with children
  EXPECT_TRUE(smokeEmitter->IsPlaying());
  Seconds(1.0f);
  EXPECT_FALSE(core->IsAlive(false)) << "its own sparks are gone";
  EXPECT_TRUE(core->IsAlive()) << "the smoke below it still lives";
  Seconds(1.5f);
  EXPECT_FALSE(core->IsAlive());

  core->Play(false);
  EXPECT_TRUE(core->IsPlaying());
  EXPECT_FALSE(smokeEmitter->IsPlaying());
  core->Play();  // already playing: goes on; the child starts
  EXPECT_TRUE(smokeEmitter->IsPlaying());
  engine.Step();
  core->Stop(true, true);
  EXPECT_EQ(core->ParticleCount(), 0);
  EXPECT_EQ(smokeEmitter->ParticleCount(), 0);
  engine.Step();
  EXPECT_FALSE(core->IsAlive());
}

TEST_F(ParticleTest, DestroyActionAndLoopingEmitters) {
  GameObject* fire = scene.CreateObject("FireballExplosion");
  auto* burst = Sparks(fire);
  burst->stopAction = StopAction::Destroy;
  Ref<GameObject> ref(fire);
  Seconds(1.0f);
  EXPECT_FALSE(ref) << "destroyed when its particles died";

  GameObject* aura = scene.CreateObject("Field");
  auto* loop = Sparks(aura);
  loop->loop = true;
  loop->stopAction = StopAction::Deactivate;
  Seconds(5.0f);
  EXPECT_TRUE(loop->IsEmitting());
  EXPECT_LE(loop->ParticleCount(), loop->maxParticles);
  for (const Particle& p : loop->Particles()) {
    EXPECT_LT(p.age, p.lifetime);
    EXPECT_LE(p.lifetime, 0.5f);
  }
  loop->Stop();
  Seconds(0.6f);
  EXPECT_FALSE(aura->ActiveSelf()) << "a stopped looping effect also runs its stop action";
}

TEST_F(ParticleTest, StopActionsRunInTheOrderEmittersWereSwitchedOnNotPlayed) {
  std::vector<std::string> log;
  std::vector<ParticleEmitter*> sparks;
  for (const char* name : {"A", "B", "C"}) {
    sparks.push_back(Idle(name));
    sparks.back()->stopAction = StopAction::Deactivate;
    sparks.back()->gameObject().AddComponent<OffLog>()->log = &log;
  }
  engine.Step(3);  // idle for a while
  EXPECT_FALSE(sparks[0]->IsAlive());
  for (int i = 2; i >= 0; --i) sparks[i]->Play();
  Seconds(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"})) << "all finish in one step, in list order";

  // A finished effect switching itself off plays two others in the same step: the one listed
  // after it still takes its step this frame, the one listed before it starts with the next.
  ParticleEmitter* before = Idle("Before");
  ParticleEmitter* finisher = Idle("Finisher");
  ParticleEmitter* after = nullptr;
  finisher->stopAction = StopAction::Deactivate;
  auto* off = finisher->gameObject().AddComponent<OffLog>();
  off->log = &log;
  off->then = [&] {
    before->Play();
    after->Play();
  };
  after = Idle("After");
  finisher->Play();
  for (int i = 0; i < 30 && finisher->gameObject().ActiveSelf(); ++i) engine.Step();
  ASSERT_FALSE(finisher->gameObject().ActiveSelf());
  EXPECT_TRUE(before->IsPlaying());
  EXPECT_EQ(before->ParticleCount(), 0);
  EXPECT_EQ(after->ParticleCount(), 4);
  engine.Step();
  EXPECT_EQ(before->ParticleCount(), 4);
}

TEST_F(ParticleTest, StandsStillAtTimeScaleZero) {
  auto* e = Sparks(scene.CreateObject("Sparks"));
  engine.Step(3);
  int count = e->ParticleCount();
  Vec3 first = e->Particles()[0].position;
  float age = e->Particles()[0].age;
  engine.time().SetTimeScale(0.0f);
  Seconds(2.0f);
  EXPECT_EQ(e->ParticleCount(), count);
  EXPECT_EQ(e->Particles()[0].position, first);
  EXPECT_FLOAT_EQ(e->Particles()[0].age, age);
  EXPECT_TRUE(e->IsPlaying());
}

TEST_F(ParticleTest, SimulationSpacesDecideWhoParticlesMoveWith) {
  GameObject* ring = scene.CreateObject("CentralObject");
  GameObject* fireball = scene.CreateObject("Fireball", &ring->transform());
  fireball->transform().SetLocalPosition({3, 0, 0});
  auto* flames = fireball->AddComponent<ParticleEmitter>();
  flames->shape = EmitterShape::Point;
  flames->startSpeed = {0.0f, 0.0f};
  flames->startLifetime = {10.0f, 10.0f};
  flames->burstCount = 1;
  flames->rateOverTime = 0.0f;
  flames->simulationSpace = SimulationSpace::World;
  engine.Step();
  ASSERT_EQ(flames->ParticleCount(), 1);
  EXPECT_EQ(flames->WorldPosition(flames->Particles()[0]), Vec3(3, 0, 0));

  // World space: the particle stays where it was emitted when the ring moves.
  ring->transform().SetPosition({0, 0, 5});
  engine.Step();
  EXPECT_EQ(flames->WorldPosition(flames->Particles()[0]), Vec3(3, 0, 0));

  // The ring's space: the particle is carried along with the centre from now on.
  flames->SetSimulationSpace(&ring->transform());
  EXPECT_EQ(flames->WorldPosition(flames->Particles()[0]), Vec3(3, 0, 0)) << "converted, not moved";
  ring->transform().SetPosition({0, 0, 0});
  engine.Step();
  Vec3 carried = flames->WorldPosition(flames->Particles()[0]);
  EXPECT_NEAR(carried.z, -5.0f, 1e-4f);
  EXPECT_NEAR(carried.x, 3.0f, 1e-4f);
}

}  // namespace
