// Particle emitters: play on activation, is-playing and is-alive (with children), the stop
// actions that hand pooled effects back (in the order the emitters were switched on, also for
// emitters that sat idle until played), simulation spaces and time scale 0; shared bursts (what
// they show against an emitter of their own, which emitters share, the full ring).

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
  Effects& fx = Effects::Of(engine);
  e->startSpeed = {2.0f, 3.0f};
  const Effects::Burst shared = fx.EmitBurst(*e, Mat4(1.0f));
  engine.Step(3);
  int count = e->ParticleCount();
  Vec3 first = e->Particles()[0].position;
  float age = e->Particles()[0].age;
  auto sharedPositions = [&fx] {
    std::vector<Vec3> at;
    fx.ForEachBurstParticle([&at](Vec3 p, float, const Color&, bool) { at.push_back(p); });
    return at;
  };
  const std::vector<Vec3> sharedBefore = sharedPositions();
  engine.time().SetTimeScale(0.0f);
  Seconds(2.0f);
  EXPECT_EQ(e->ParticleCount(), count);
  EXPECT_EQ(e->Particles()[0].position, first);
  EXPECT_FLOAT_EQ(e->Particles()[0].age, age);
  EXPECT_TRUE(e->IsPlaying());
  EXPECT_EQ(sharedPositions(), sharedBefore);
  EXPECT_TRUE(fx.BurstAlive(shared));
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

// Hit sparks whose every range is a single value and whose cone is a line: nothing is left to
// chance, so the shared burst and an emitter of their own must show the same particles.
ParticleEmitter* FixedSparks(GameObject* o) {
  auto* e = o->AddComponent<ParticleEmitter>();
  e->playOnAwake = false;
  e->duration = 0.1f;
  e->rateOverTime = 0.0f;
  e->burstCount = 5;
  e->maxParticles = 3;  // the burst is cut to the pool, as when the emitter plays
  e->startLifetime = {0.25f, 0.25f};
  e->startSpeed = {4.0f, 4.0f};
  e->startSize = {0.2f, 0.2f};
  e->startColor = {1.0f, 0.9f, 0.4f, 1.0f};
  e->endColor = {1.0f, 0.4f, 0.1f, 0.0f};
  e->endSizeMultiplier = 0.5f;
  e->gravity = 9.8f;
  e->drag = 2.0f;
  e->shape = EmitterShape::Cone;
  e->coneAngleDegrees = 0.0f;
  e->shapeRadius = 0.0f;
  e->simulationSpace = SimulationSpace::World;
  e->additive = true;
  o->transform().SetPositionAndRotation({1, 2, 3}, Euler(30, 45, 0));
  o->transform().SetLocalScale(Vec3(2.0f));
  o->SetActive(true);
  return e;
}

struct Shown {
  Vec3 position;
  float size;
  Color color;
  bool additive;
};

std::vector<Shown> SharedParticles(const Effects& fx) {
  std::vector<Shown> out;
  fx.ForEachBurstParticle([&out](Vec3 p, float size, const Color& c, bool additive) {
    out.push_back({p, size, c, additive});
  });
  return out;
}

TEST_F(ParticleTest, ASharedBurstShowsWhatItsEmitterWouldHaveShownFrameByFrame) {
  ParticleEmitter* own = FixedSparks(scene.CreateObject("Own", nullptr, false));
  ParticleEmitter* shared = FixedSparks(scene.CreateObject("Shared", nullptr, false));
  Effects& fx = Effects::Of(engine);
  Random before = engine.random();
  Effects::Burst burst;
  // Hit every frame: each shows one burst at a time and bursts again once it is over.
  int bursts = 0;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    if (!own->IsPlaying()) {
      own->Play();
      ++bursts;
    }
    fx.PlayOneShot(*shared, burst);
    engine.Step();
    EXPECT_EQ(fx.BurstAlive(burst), own->IsPlaying());
    EXPECT_FALSE(shared->IsPlaying());
    EXPECT_EQ(shared->ParticleCount(), 0);
    const std::vector<Shown> got = SharedParticles(fx);
    ASSERT_EQ(got.size(), static_cast<size_t>(own->ParticleCount()));
    for (size_t i = 0; i < got.size(); ++i) {
      const Particle& p = own->Particles()[i];
      EXPECT_LT(glm::distance(got[i].position, own->WorldPosition(p)), 1e-4f);
      EXPECT_NEAR(got[i].size, p.size, 1e-6f);
      EXPECT_LT(glm::distance(got[i].color, p.color), 1e-6f);
      EXPECT_TRUE(got[i].additive);
    }
  }
  EXPECT_EQ(bursts, 3);
  EXPECT_EQ(engine.random().NextU32(), before.NextU32()) << "the game's random stream is untouched";
}

TEST_F(ParticleTest, OnlyOneShotWorldBurstsAreSharedAndTheyStayInTheirRanges) {
  struct Case {
    const char* name;
    void (*change)(ParticleEmitter&);
    bool oneShot;
    bool shared;  // else it plays itself
  };
  const Case cases[] = {
      {"world burst", [](ParticleEmitter&) {}, true, true},
      {"looping", [](ParticleEmitter& e) { e.loop = true; }, false, false},
      {"with a rate", [](ParticleEmitter& e) { e.rateOverTime = 5.0f; }, false, false},
      {"local space", [](ParticleEmitter& e) { e.simulationSpace = SimulationSpace::Local; }, false, false},
      // Playing would play the child's emitters too.
      {"with a child", [](ParticleEmitter& e) { e.scene().CreateObject("Child", &e.transform()); }, true, false},
      {"no burst", [](ParticleEmitter& e) { e.burstCount = 0; }, false, false},
  };
  Effects& fx = Effects::Of(engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fx.BeforeSceneUnload();
    GameObject* o = scene.CreateObject(c.name, nullptr, false);
    o->transform().SetPosition({5, 1, -2});
    auto* e = o->AddComponent<ParticleEmitter>();
    e->playOnAwake = false;
    e->rateOverTime = 0.0f;
    e->burstCount = 12;
    e->maxParticles = 16;
    e->shapeRadius = 0.5f;
    e->startSize = {0.05f, 0.12f};
    e->startColor = {0.7f, 1.0f, 0.4f, 1.0f};
    e->simulationSpace = SimulationSpace::World;
    c.change(*e);
    o->SetActive(true);
    EXPECT_EQ(e->IsOneShotBurst(), c.oneShot);
    Effects::Burst burst;
    fx.PlayOneShot(*e, burst);
    EXPECT_EQ(burst.count, c.shared ? 12u : 0u);
    EXPECT_EQ(e->IsPlaying(), !c.shared);
    const std::vector<Shown> got = SharedParticles(fx);
    ASSERT_EQ(got.size(), c.shared ? 12u : 0u);
    for (const Shown& p : got) {
      EXPECT_LE(glm::distance(p.position, Vec3(5, 1, -2)), 0.5f + 1e-5f);
      EXPECT_GE(p.size, 0.05f);
      EXPECT_LE(p.size, 0.12f);
      EXPECT_EQ(p.color, e->startColor);
      EXPECT_FALSE(p.additive);
    }
  }
  // An emitter that could not play shows nothing either way.
  GameObject* off = scene.CreateObject("Off", nullptr, false);
  auto* e = off->AddComponent<ParticleEmitter>();
  e->playOnAwake = false;
  e->rateOverTime = 0.0f;
  e->burstCount = 12;
  e->simulationSpace = SimulationSpace::World;
  fx.BeforeSceneUnload();
  Effects::Burst burst;
  fx.PlayOneShot(*e, burst);
  off->SetActive(true);
  e->SetEnabled(false);
  fx.PlayOneShot(*e, burst);
  EXPECT_EQ(burst.count, 0u);
  EXPECT_EQ(fx.BurstParticleCount(), 0u);
}

TEST_F(ParticleTest, AFullSharedRingOverwritesItsOldestParticles) {
  GameObject* o = scene.CreateObject("Sparks", nullptr, false);
  auto* e = o->AddComponent<ParticleEmitter>();
  e->burstCount = 12;
  e->startLifetime = {0.5f, 1.0f};
  Effects& fx = Effects::Of(engine);
  // Two bursts more than the ring holds whole: the first and part of the second go.
  const size_t n = Effects::kMaxBurstParticles / 12 + 2;
  ASSERT_GT(Effects::kMaxBurstParticles % 12, 0u) << "part of the second stays";
  std::vector<Effects::Burst> bursts;
  for (size_t i = 0; i < n; ++i) bursts.push_back(fx.EmitBurst(*e, Mat4(1.0f)));
  EXPECT_EQ(fx.BurstParticleCount(), Effects::kMaxBurstParticles);
  EXPECT_EQ(SharedParticles(fx).size(), Effects::kMaxBurstParticles);
  EXPECT_FALSE(fx.BurstAlive(bursts[0]));
  EXPECT_TRUE(fx.BurstAlive(bursts[1]));
  EXPECT_TRUE(fx.BurstAlive(bursts.back()));
  EXPECT_FALSE(fx.BurstAlive(Effects::Burst{})) << "no burst";

  // Particles die in any order; the ring empties, then fills again from where it stood.
  Seconds(0.75f);
  const size_t halfway = fx.BurstParticleCount();
  EXPECT_GT(halfway, 0u);
  EXPECT_LT(halfway, Effects::kMaxBurstParticles);
  EXPECT_EQ(SharedParticles(fx).size(), halfway);
  Seconds(0.3f);
  EXPECT_EQ(fx.BurstParticleCount(), 0u);
  EXPECT_TRUE(SharedParticles(fx).empty());
  EXPECT_FALSE(fx.BurstAlive(bursts.back()));
  const Effects::Burst again = fx.EmitBurst(*e, Mat4(1.0f));
  EXPECT_TRUE(fx.BurstAlive(again));
  EXPECT_EQ(SharedParticles(fx).size(), 12u);

  // A scene unload clears it; bursts after it are told apart from those before.
  fx.BeforeSceneUnload();
  EXPECT_FALSE(fx.BurstAlive(again));
  EXPECT_EQ(fx.BurstParticleCount(), 0u);
  EXPECT_TRUE(fx.BurstAlive(fx.EmitBurst(*e, Mat4(1.0f))));
  EXPECT_FALSE(fx.BurstAlive(again));
  EXPECT_EQ(SharedParticles(fx).size(), 12u);
}

}  // namespace
