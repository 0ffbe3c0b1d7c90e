#pragma once
// The build list of scenes and scene loading. A load asked for during a frame takes effect at the
// end of that frame: the rest of the frame runs, every object that does not survive gets
// OnDisable (with Scene::IsUnloading() true) and OnDestroy, then the new scene's objects are
// built — OnCreate / OnEnable at once, OnStart at the start of the next frame. Time scale,
// settings, data records and static state persist.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Log;

// Where scenes come from: the content loader, or code in tests.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int Count() const = 0;
  virtual std::string Name(int index) const = 0;
  // Background preparation of scene `index`, one slice per call; returns progress in [0, 1].
  // The default has nothing to prepare.
  virtual float Prepare(int /*index*/) { return 1.0f; }
  // Builds the scene's objects into engine.scene().
  virtual void Build(Engine& engine, int index) = 0;
};

// Scenes given as functions, for tests and small tools.
class FunctionSceneSource : public SceneSource {
 public:
  using Builder = std::function<void(Engine&)>;
  void Add(std::string name, Builder build) { scenes_.push_back({std::move(name), std::move(build)}); }
  int Count() const override { return static_cast<int>(scenes_.size()); }
  std::string Name(int index) const override { return scenes_[static_cast<size_t>(index)].name; }
  void Build(Engine& engine, int index) override { scenes_[static_cast<size_t>(index)].build(engine); }

 private:
  struct Entry {
    std::string name;
    Builder build;
  };
  std::vector<Entry> scenes_;
};

class AsyncLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }

 private:
  friend class SceneManager;
  int index_ = -1;
  float progress_ = 0.0f;
  bool done_ = false;
};

class SceneManager {
 public:
  SceneManager(Engine& engine, Log& log) : engine_(engine), log_(log) {}

  void SetSource(std::unique_ptr<SceneSource> source);
  SceneSource* Source() const { return source_.get(); }

  int SceneCount() const;
  std::string SceneName(int index) const;
  int IndexOf(std::string_view name) const;  // -1 when not in the build list
  int ActiveIndex() const { return active_; }
  std::string ActiveName() const { return active_ >= 0 ? SceneName(active_) : std::string(); }

  // Takes effect at the end of the frame. A bad index or name is logged and ignored.
  void LoadScene(int index);
  void LoadScene(std::string_view name);
  // Prepares the scene over the next frames (progress 0..1), then switches to it at the end of
  // the frame after preparation completes. nullptr for a bad index or name (logged).
  std::shared_ptr<const AsyncLoad> LoadSceneAsync(int index);
  std::shared_ptr<const AsyncLoad> LoadSceneAsync(std::string_view name);

  // Builds a scene right now, outside the frame (start-up).
  void LoadImmediately(int index);
  bool HasPendingLoad() const { return pending_ >= 0 || async_ != nullptr; }

  // Called by the engine at the end of each frame.
  void EndOfFrame();

 private:
  void Switch(int index);

  Engine& engine_;
  Log& log_;
  std::unique_ptr<SceneSource> source_;
  int active_ = -1;
  int pending_ = -1;
  std::shared_ptr<AsyncLoad> async_;
};

}  // namespace engine
