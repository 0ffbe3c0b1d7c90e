// Tweens, animation machines and effects in steady state: cost per frame and heap allocations
// per frame once pools have grown (the target is zero).
//
//   BM_TweenChurn/n      n tweens alive at any time, each 0.5 s with a completion callback that
//                        starts the next one; one three-part sequence started per frame
//   BM_Animators/n       n enemies whose machines run, loop, fire events and switch on triggers
//   BM_Effects/n         n looping emitters, n/4 pooled hit effects that switch themselves off
//                        and are switched on again, n/4 moving trails, 4 damage numbers a frame
//   BM_IdleEmitters/n    n enemies' hit sparks sitting idle until hit: 20 of them played a frame,
//                        and 20 pooled hit effects a frame taken from a pool of 200 that switch
//                        themselves off (what a crowd under fire costs the effects)
//   BM_HitSparks/h/s/d   a crowd of 2,000 enemies, each with the templates' idle hit sparks on a
//                        child, h of them hit a frame all over the crowd; s=0: a hit plays the
//                        enemy's own emitter (unless it is playing), s=1: it bursts into the
//                        effects' shared ring (Effects::PlayOneShot); d=1: each frame also gathers
//                        the particles for drawing as the renderer does (RenderSystem::Collect,
//                        headless). per_item is per hit; billboards: particles shown a frame

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Trail.h"
#include "engine/core/tween/Tween.h"
#include "engine/platform/RenderSystem.h"

using namespace engine;

namespace {

EngineOptions Quiet() {
  EngineOptions opt;
  opt.echoLog = false;
  return opt;
}

template <class Fn>
void Measure(benchmark::State& state, Engine& e, int count, Fn&& perFrame) {
  for (int i = 0; i < 240; ++i) {  // warm up: pools reach their steady size
    perFrame();
    e.Step();
  }
  uint64_t frames = 0;
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    perFrame();
    e.Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Chain {
  Transform* target;
  int completed = 0;
};

void Restart(Chain& c) {
  Vec3 to = c.target->Position().x > 0.5f ? Vec3(0.0f) : Vec3(1.0f, 0.0f, 0.0f);
  tween::Move(*c.target, to, 0.5f).OnComplete([&c] {
    ++c.completed;
    Restart(c);
  });
}

void BM_TweenChurn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e(Quiet());
  std::vector<std::unique_ptr<Chain>> chains;
  for (int i = 0; i < n; ++i) {
    GameObject* o = e.scene().CreateObject("t");
    chains.push_back(std::make_unique<Chain>(Chain{&o->transform()}));
    Restart(*chains.back());
  }
  GameObject* banner = e.scene().CreateObject("banner");
  Measure(state, e, n, [&] {
    Sequence s = tween::NewSequence(*banner);
    s.Append(tween::Scale(banner->transform(), 1.2f, 0.1f))
        .AppendInterval(0.05f)
        .AppendCallback([] {})
        .Append(tween::Scale(banner->transform(), 1.0f, 0.1f));
  });
}
BENCHMARK(BM_TweenChurn)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

std::shared_ptr<const AnimatorController> EnemyMachine() {
  AnimatorControllerDesc d;
  d.name = "EnemyAnimator_Bench";
  for (const char* t : {"Run0", "Attack", "Die"}) d.parameters.push_back({t, AnimatorParameterKind::Trigger});
  d.states.push_back({.name = "Run0", .clip = "Run Forward", .length = 0.8f});
  d.states.push_back({.name = "Attack", .length = 1.2f, .events = {{"OnAttackAnimationCallback", 0.5f}}});
  d.states.push_back({.name = "Die", .length = 1.0f, .loop = false, .events = {{"OnDeathAnimationCallBack", 0.95f}}});
  d.transitions.push_back({.to = "Run0", .trigger = "Run0"});
  d.transitions.push_back({.to = "Attack", .trigger = "Attack"});
  d.transitions.push_back({.to = "Die", .trigger = "Die"});
  d.transitions.push_back({.from = "Die", .to = "Run0", .hasExitTime = true, .exitTime = 1.2f});
  return AnimatorController::Build(d);
}

struct Enemy : Component, AnimationEventReceiver {
  Animator* anim = nullptr;
  int frame = 0, hits = 0;
  bool OnAnimationEvent(std::string_view f) override {
    return CallAnimationEvent(this, f,
                              {{"OnAttackAnimationCallback", &Enemy::OnAttackAnimationCallback},
                               {"OnDeathAnimationCallBack", &Enemy::OnDeathAnimationCallBack}});
  }
  void OnAttackAnimationCallback() { ++hits; }
  void OnDeathAnimationCallBack() { ++hits; }
  void OnUpdate() override {
    ++frame;
    if (frame % 150 == 0) anim->SetTrigger("Attack");
    if (frame % 400 == 0) anim->SetTrigger("Die");
  }
};

void BM_Animators(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e(Quiet());
  auto machine = EnemyMachine();
  for (int i = 0; i < n; ++i) {
    GameObject* o = e.scene().CreateObject("enemy");
    auto* enemy = o->AddComponent<Enemy>();
    enemy->frame = i;
    enemy->anim = o->AddComponent<Animator>(machine);
  }
  Measure(state, e, n, [] {});
}
BENCHMARK(BM_Animators)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

struct Pooled : Component {
  int frame = 0;
};

void BM_Effects(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e(Quiet());
  for (int i = 0; i < n; ++i) {
    auto* fx = e.scene().CreateObject("aura")->AddComponent<ParticleEmitter>();
    fx->loop = true;
    fx->rateOverTime = 40.0f;
    fx->maxParticles = 64;
    fx->gravity = 2.0f;
  }
  std::vector<GameObject*> hits;
  for (int i = 0; i < n / 4; ++i) {
    GameObject* o = e.scene().CreateObject("hit");
    auto* fx = o->AddComponent<ParticleEmitter>();
    fx->duration = 0.2f;
    fx->burstCount = 10;
    fx->startLifetime = {0.1f, 0.3f};
    fx->stopAction = StopAction::Deactivate;
    hits.push_back(o);
  }
  std::vector<Transform*> movers;
  for (int i = 0; i < n / 4; ++i) {
    GameObject* o = e.scene().CreateObject("gem");
    o->AddComponent<Trail>();
    movers.push_back(&o->transform());
  }
  auto* numbers = e.scene().CreateObject("popup", nullptr, false)->AddComponent<DamageNumbers>();
  int frame = 0;
  Measure(state, e, n, [&] {
    ++frame;
    for (GameObject* h : hits) {
      if (!h->ActiveSelf()) h->SetActive(true);  // the pool hands it out again
    }
    for (Transform* t : movers) t->Translate({0.05f, 0.0f, 0.0f}, true);
    for (int i = 0; i < 4; ++i) numbers->Spawn(Vec3(static_cast<float>(i), 3.0f, 0.0f), 12.5f + frame % 7, i == 0);
  });
}
BENCHMARK(BM_Effects)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_IdleEmitters(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e(Quiet());
  // Set up inactive and then switched on, as content builds them: idle until played.
  auto make = [&](const char* name, bool pooled) {
    GameObject* o = e.scene().CreateObject(name, nullptr, false);
    auto* fx = o->AddComponent<ParticleEmitter>();
    fx->playOnAwake = pooled;
    fx->duration = 0.2f;
    fx->rateOverTime = 0.0f;
    fx->burstCount = 12;
    fx->maxParticles = 16;
    fx->startLifetime = {0.15f, 0.3f};
    fx->simulationSpace = SimulationSpace::World;
    if (pooled) fx->stopAction = StopAction::Deactivate;
    o->SetActive(!pooled);
    return fx;
  };
  std::vector<ParticleEmitter*> sparks, pool;
  for (int i = 0; i < n; ++i) sparks.push_back(make("HitVFX", false));
  for (int i = 0; i < 200; ++i) pool.push_back(make("VFX_BulletHit", true));
  size_t nextSpark = 0, nextHit = 0;
  Measure(state, e, n, [&] {
    for (int k = 0; k < 20; ++k) {
      nextSpark = (nextSpark + 7919) % sparks.size();  // hits land all over the crowd
      if (!sparks[nextSpark]->IsPlaying()) sparks[nextSpark]->Play();
      for (size_t tries = 0; tries < pool.size(); ++tries) {
        GameObject& hit = pool[nextHit]->gameObject();
        nextHit = (nextHit + 1) % pool.size();
        if (!hit.ActiveSelf()) {
          hit.SetActive(true);
          break;
        }
      }
    }
  });
}
BENCHMARK(BM_IdleEmitters)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_HitSparks(benchmark::State& state) {
  const int hitsPerFrame = static_cast<int>(state.range(0));
  const bool shared = state.range(1) != 0;
  const bool draw = state.range(2) != 0;
  constexpr int kCrowd = 2000;
  Engine e(Quiet());
  std::vector<ParticleEmitter*> sparks;
  for (int i = 0; i < kCrowd; ++i) {
    GameObject* enemy = e.scene().CreateObject("Enemy");
    enemy->transform().SetPosition({static_cast<float>(i % 50), 0.0f, static_cast<float>(i / 50)});
    GameObject* o = e.scene().CreateObject("HitVFX", &enemy->transform(), false);
    o->transform().SetLocalPosition({0.0f, 0.99f, 0.0f});
    auto* fx = o->AddComponent<ParticleEmitter>();
    fx->playOnAwake = false;
    fx->duration = 0.2f;
    fx->burstCount = 12;
    fx->rateOverTime = 0.0f;
    fx->startLifetime = {0.15f, 0.3f};
    fx->startSpeed = {3.0f, 6.0f};
    fx->startSize = {0.05f, 0.12f};
    fx->startColor = {1.0f, 0.9f, 0.4f, 1.0f};
    fx->endColor = {1.0f, 0.4f, 0.1f, 0.0f};
    fx->maxParticles = 16;
    fx->simulationSpace = SimulationSpace::World;
    fx->additive = true;
    o->SetActive(true);
    sparks.push_back(fx);
  }
  std::vector<Effects::Burst> bursts(sparks.size());
  Effects& effects = Effects::Of(e);
  RenderSystem render(e);
  RenderList list;
  size_t next = 0;
  double billboards = 0.0, frames = 0.0;
  Measure(state, e, hitsPerFrame, [&] {
    // Drawn after the last frame's Late pass, as the render phase does.
    if (draw) {
      render.Collect(list, {540.0f, 960.0f});
      billboards += static_cast<double>(list.billboards.size());
      ++frames;
    }
    for (int k = 0; k < hitsPerFrame; ++k) {
      next = (next + 7919) % sparks.size();  // hits land all over the crowd
      ParticleEmitter& hit = *sparks[next];
      if (shared) {
        effects.PlayOneShot(hit, bursts[next]);
      } else if (!hit.IsPlaying()) {
        hit.Play();
      }
    }
  });
  if (draw) state.counters["billboards"] = billboards / frames;
}
BENCHMARK(BM_HitSparks)
    ->ArgsProduct({{20, 100, 400}, {0, 1}, {0, 1}})
    ->ArgNames({"hits", "shared", "draw"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
