/*
 * Keeps a requested scene change waiting until the frame is over, then tears down the old scene
 * and builds the new one from source_. LoadScene only records an index in pending_ and
 * LoadSceneAsync only records an AsyncLoad in async_; EndOfFrame turns either into a Switch.
 * LoadImmediately checks its index and calls Switch without waiting.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

void SceneManager::SetSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }

int SceneManager::SceneCount() const { return source_ ? source_->Count() : 0; }

std::string SceneManager::SceneName(int index) const {
  if (!source_ || index < 0 || index >= source_->Count()) return {};
  return source_->Name(index);
}

// With duplicate names the lowest index wins. Without a source SceneCount() is 0, so the loop
// never touches source_.
int SceneManager::IndexOf(std::string_view name) const {
  for (int i = 0; i < SceneCount(); ++i) {
    if (source_->Name(i) == name) return i;
  }
  return -1;
}

void SceneManager::LoadScene(int index) {
  if (index < 0 || index >= SceneCount()) {
    log_.Error("LoadScene: no scene at build index " + std::to_string(index) + " (the build list has " +
               std::to_string(SceneCount()) + ")");
    return;
  }
  pending_ = index;
}

void SceneManager::LoadScene(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    log_.Error("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
    return;
  }
  pending_ = index;
}

std::shared_ptr<const AsyncLoad> SceneManager::LoadSceneAsync(int index) {
  if (index < 0 || index >= SceneCount()) {
    log_.Error("LoadSceneAsync: no scene at build index " + std::to_string(index));
    return nullptr;
  }
  // A newer request replaces the older one, whose handle stays with its caller but no longer
  // advances.
  async_ = std::make_shared<AsyncLoad>();
  async_->index_ = index;
  return async_;
}

std::shared_ptr<const AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    log_.Error("LoadSceneAsync: no scene named \"" + std::string(name) + "\" in the build list");
    return nullptr;
  }
  return LoadSceneAsync(index);
}

void SceneManager::LoadImmediately(int index) {
  if (index < 0 || index >= SceneCount()) {
    log_.Error("LoadScene: no scene at build index " + std::to_string(index));
    return;
  }
  Switch(index);
}

void SceneManager::EndOfFrame() {
  // A plain load takes precedence: the async one is then dropped below, finished or not.
  if (async_ && pending_ < 0) {
    if (!async_->done_) {
      async_->progress_ = source_->Prepare(async_->index_);
      if (async_->progress_ >= 1.0f) {
        async_->progress_ = 1.0f;
        async_->done_ = true;
      }
      // Report completion for one frame's end-of-frame waits before switching.
      return;
    }
    int index = async_->index_;
    Switch(index);
    async_.reset();
    return;
  }
  if (pending_ >= 0) {
    int index = pending_;
    // Cleared before Switch, so a LoadScene made while the new scene is being built survives until
    // the next EndOfFrame.
    pending_ = -1;
    async_.reset();
    Switch(index);
  }
}

void SceneManager::Switch(int index) {
  engine_.BeforeSceneSwitch();
  engine_.scene().UnloadAll(false);
  // Set between teardown and build, so ActiveIndex() still names the old scene during UnloadAll
  // and already names the new one during Build.
  active_ = index;
  source_->Build(engine_, index);
  engine_.AfterSceneSwitch();
}

}  // namespace engine
