#pragma once
// Small scenes built in code for the game-flow tests: a build list of named scenes, each filled by
// a function, and a journal component that records hub events.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace flow_test {

using Journal = std::vector<std::string>;

// A build list whose background preparation takes `prepareSlices` end-of-frame slices per scene.
class SlicedSceneSource : public engine::SceneSource {
 public:
  using Builder = std::function<void(engine::Engine&)>;
  explicit SlicedSceneSource(int prepareSlices = 1) : slices_(prepareSlices) {}

  void Add(std::string name, Builder build) { scenes_.push_back({std::move(name), std::move(build), 0}); }
  int Count() const override { return static_cast<int>(scenes_.size()); }
  std::string Name(int index) const override { return scenes_[static_cast<size_t>(index)].name; }
  float Prepare(int index) override {
    Entry& e = scenes_[static_cast<size_t>(index)];
    ++e.prepared;
    return e.prepared >= slices_ ? 1.0f : static_cast<float>(e.prepared) / static_cast<float>(slices_);
  }
  void Build(engine::Engine& engine, int index) override {
    Entry& e = scenes_[static_cast<size_t>(index)];
    e.prepared = 0;
    if (e.build) e.build(engine);
  }

 private:
  struct Entry {
    std::string name;
    Builder build;
    int prepared;
  };
  std::vector<Entry> scenes_;
  int slices_;
};

// One object carrying the given components, added in order.
template <class... Components>
engine::GameObject* MakeObject(engine::Engine& engine, std::string name) {
  engine::GameObject* object = engine.scene().BeginBuild(std::move(name));
  (object->AddComponent<Components>(), ...);
  engine.scene().EndBuild(*object);
  return object;
}

}  // namespace flow_test
