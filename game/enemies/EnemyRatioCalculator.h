#pragma once
// The availability log: every frame, each enemy kind whose availability percentage the level's
// progress has passed is reported as available.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class EnemyPool;

class EnemyRatioCalculator : public engine::Component {
 public:
  static constexpr int kStartPriority = -50;

  engine::Ref<EnemyPool> enemyPool;

  void OnStart() override;
  void OnUpdate() override;

 private:
  // One line per pattern entry, made once.
  std::vector<std::string> lines_;
};

}  // namespace game
