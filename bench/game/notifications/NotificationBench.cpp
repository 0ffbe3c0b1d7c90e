// Banners and pick-up popups in steady play: BM_BannersAndPopups/F runs the game's banner template
// and pick-up label on a screen layer and a camera, asking for a banner every F frames (all five
// keys in turn) and showing a popup every F / 2 frames, far busier than a level. F stays at or
// above the 2.5 s banner interval (150 frames): asked for faster than they can be shown, banners
// queue up and each waiting one is a banner of its own. After a two-minute warm-up in which the
// stocks and every text buffer reach their size, it counts heap allocations per frame
// (allocs_per_frame, expected 0: banners and popups are reused), banners made and the frame time.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "bench/support/AllocCounter.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Camera.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/notifications/NotificationManager.h"
#include "game/notifications/PickUpIndicatorController.h"
#include "game/records/NotificationScriptable.h"

namespace {

engine::Content* GameContent(std::string& problems) {
  static engine::Content* content = [] {
    game::RegisterAllTypes();
    auto* c = new engine::Content();
    c->LoadFolder(engine::FindContentDir());
    return c;
  }();
  if (!content->Ok()) {
    std::ostringstream s;
    content->Problems().Print(s);
    problems = s.str();
    return nullptr;
  }
  return content;
}

engine::GameObject* Point(engine::GameObject* layer, const char* name, engine::Vec2 at) {
  engine::GameObject* o = layer->scene().CreateObject(name, &layer->transform());
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetAnchoredPosition(at);
  rect->SetSizeDelta({0.0f, 0.0f});
  return o;
}

void BM_BannersAndPopups(benchmark::State& state) {
  std::string problems;
  engine::Content* content = GameContent(problems);
  if (!content) return state.SkipWithError(problems.c_str());
  const int interval = static_cast<int>(state.range(0));
  engine::EngineOptions o;
  o.seed = 1;
  o.echoLog = false;
  auto e = std::make_unique<engine::Engine>(o);
  game::SetUpEngine(*e, *content);
  engine::Scene& scene = e->scene();
  engine::GameObject* camera = scene.CreateObject("Main Camera");
  camera->transform().SetPosition({0, 24, -12});
  camera->AddComponent<engine::Camera>();
  engine::GameObject* layer = scene.CreateObject("NotificationLayer");
  layer->AddComponent<engine::RectTransform>();
  layer->AddComponent<engine::Canvas>();
  auto* banners = scene.CreateObject("NotificationManager")->AddComponent<game::NotificationManager>();
  banners->notifDatas = content->FindRecord<game::NotificationScriptable>("NotificationTable");
  banners->notificationSpawnInterval = 2.5f;
  banners->canvas = layer;
  banners->notificationStartPoint = Point(layer, "NotifStart", {900, 620});
  banners->notificationEndPoint = Point(layer, "NotifEnd", {-900, 620});
  banners->notificationPrefab = content->FindTemplate("UI_NotificationBanner");
  const engine::Template* label = content->FindTemplate("UI_PickUpLabel");
  const char* texts[] = {"+40 HP", "+ %30 DEFENSE", "+ %2 DAMAGE", "+ %10 FIRE RATE", "+1 AMMO"};
  const char* keys[] = {"heart", "defense", "damage", "firerate", "extrabullet"};
  long frame = 0;
  auto step = [&] {
    ++frame;
    if (frame % interval == 0) {
      const int k = static_cast<int>((frame / interval) % 5);
      banners->SetAndSpawnNewNotification(game::NotificationScriptable::kKeys[k]);
    }
    if (frame % (interval / 2) == 0) {
      const int k = static_cast<int>((frame / (interval / 2)) % 5);
      game::PickUpIndicatorController::Show(scene, label, {0, 0, 0}, keys[k], texts[k]);
    }
    e->RunFrame(1.0f / 60.0f);
  };
  for (int i = 0; i < 7200; ++i) step();  // 2 minutes: the stocks and every buffer reach their size
  const uint64_t allocsBefore = bench_support::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - allocsBefore) / static_cast<double>(frames);
  state.counters["banners_made"] = banners->BannersMade();
}
BENCHMARK(BM_BannersAndPopups)->Arg(150)->Arg(300)->Iterations(7200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
