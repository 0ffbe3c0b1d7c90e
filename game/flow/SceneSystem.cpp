#include "game/flow/SceneSystem.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "game/flow/EventManager.h"
#include "game/flow/PreferenceManager.h"
#include "game/flow/StoredValues.h"

namespace game {

namespace {
constexpr int kLoadingSceneIndex = 1;
constexpr int kFirstRotatedIndex = 2;  // the tutorial; the scenes after it follow
constexpr float kLogoSeconds = 0.3f;
constexpr float kLoadingDelaySeconds = 0.5f;
}  // namespace

DS_FIELDS(SceneSystem) {
  r.Field("sceneType", &SceneSystem::sceneType).Doc("decides what the scene does when it starts");
  r.Field("interstitialLoadingScene", &SceneSystem::interstitialLoadingScene)
      .Doc("level changes wait 0.5 s and load in the background");
  r.Field("singleSceneGame", &SceneSystem::singleSceneGame).Doc("the scene to load is always build index 2");
}

void SceneSystem::OnCreate() {
  if (!instance) instance = this;
  SetEvents(true);
}

void SceneSystem::OnStart() { SceneLoader(); }

void SceneSystem::SceneLoader() {
  switch (sceneType) {
    case SceneTypes::Logo: StartRoutine(LoadLoadingScene()); break;
    case SceneTypes::Loading: StartRoutine(LoadGameScene()); break;
    case SceneTypes::Game: EventManager::SceneStartEvent(); break;
    case SceneTypes::MainMenu:
    case SceneTypes::None: break;
  }
}

engine::Routine SceneSystem::LoadLoadingScene() {
  co_await engine::WaitSeconds{kLogoSeconds};
  engine().scenes().LoadScene(kLoadingSceneIndex);
}

engine::Routine SceneSystem::LoadGameScene() {
  co_await engine::WaitSeconds{kLoadingDelaySeconds};
  std::shared_ptr<const engine::AsyncLoad> load = engine().scenes().LoadSceneAsync(SceneToLoad());
  if (!load) co_return;  // the scene manager has logged the bad index
  // The engine switches to the new scene by itself once the load completes.
  while (load->Progress() < 1.0f) {
    loadingProgress = load->Progress();
    co_await engine::EndOfFrame{};
  }
}

int SceneSystem::SceneToLoad() const {
  if (singleSceneGame) return kFirstRotatedIndex;
  const int t = StoredValues::Tutorial.Read(engine().settings()) != 0 ? 1 : 0;
  int level = StoredValues::CurrentLevel.defaultValue;
  if (PreferenceManager* preferences = PreferenceManager::instance.Get()) {
    level = preferences->CurrentLevel();
  } else {
    log().Warning("SceneSystem: no PreferenceManager in the scene; the rotation starts from level " +
                  std::to_string(level));
  }
  const int sceneCount = engine().scenes().SceneCount();
  const int rotated = sceneCount - kFirstRotatedIndex - t;
  if (rotated <= 0) {
    log().Error("SceneSystem: the build list has " + std::to_string(sceneCount) +
                " scenes; the rotation needs at least one scene after build index " +
                std::to_string(kFirstRotatedIndex + t - 1));
    return kFirstRotatedIndex + t;
  }
  // Below level 1 the remainder (taken towards zero, as the rotation defines it) turns negative and
  // would pick the logo or loading scene, which loop back here for ever. Stored values are checked
  // on load; this catches a level set to nonsense while the game runs.
  if (level < 1) {
    log().Warning("SceneSystem: level " + std::to_string(level) + " is below 1; the rotation starts from level 1");
    level = 1;
  }
  // In 64 bits, so that no level overflows on the way.
  const int64_t step = (static_cast<int64_t>(level) - 1) % rotated;
  return static_cast<int>(step) + kFirstRotatedIndex + t;
}

void SceneSystem::LoadLevel() {
  if (interstitialLoadingScene) {
    StartRoutine(LoadGameScene());
  } else {
    engine().scenes().LoadScene(SceneToLoad());
  }
}

void SceneSystem::SceneEndSceneSystem() { LoadLevel(); }

void SceneSystem::RestartGame() { LoadLevel(); }

void SceneSystem::SetEvents(bool enable) {
  if (enable) {
    Listen(EventManager::OnSceneEnd, engine::Handler<>::Of<&SceneSystem::SceneEndSceneSystem>(this));
  } else {
    StopListening(EventManager::OnSceneEnd);
  }
}

}  // namespace game
