/*
 * Turns lifecycle callbacks into "label:what" entries that tests compare in order. A callback goes
 * through Note first and then runs its hook, if it has one and it is set, so a hook finds its own
 * entry already written. The journal is borrowed and must outlive the probe, because teardown
 * still writes to it.
 */
#pragma once
// A behaviour that writes every callback it gets into a shared journal, for lifecycle tests.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace testing_support {

using Journal = std::vector<std::string>;

class Probe : public engine::Component {
 public:
  Probe(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  void OnCreate() override {
    Note("create");
    if (onCreate) onCreate(*this);
  }
  void OnEnable() override {
    Note("enable");
    if (onEnable) onEnable(*this);
  }
  void OnStart() override {
    Note("start");
    if (onStart) onStart(*this);
  }
  void OnUpdate() override {
    Note("update");
    if (onUpdate) onUpdate(*this);
  }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnDisable() override {
    Note("disable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override { Note("destroy"); }

  std::function<void(Probe&)> onCreate, onEnable, onStart, onUpdate, onDisable;
  int updates = 0;

 private:
  void Note(const char* what) {
    // Counted even when there is no journal.
    if (std::string(what) == "update") ++updates;
    // Fixed steps are left out, so journals compared in full hold only the other callbacks.
    if (journal_ && std::string(what) != "fixed") journal_->push_back(label_ + ":" + what);
  }
  Journal* journal_;
  std::string label_;
};

// A probe with a start priority.
template <int Priority>
class PriorityProbe : public Probe {
 public:
  // Lower values start first.
  static constexpr int kStartPriority = Priority;
  using Probe::Probe;
};

}  // namespace testing_support
