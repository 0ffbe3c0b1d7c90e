#pragma once
// Hands the level data record to the main menu.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

struct LevelDatas;

class LevelDataKeeper : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LevelDataKeeper>& r);

  game::LevelDatas* levelDatas = nullptr;

  // The newest keeper.
  static inline engine::Ref<LevelDataKeeper> Instance;

  game::LevelDatas* LevelDatas() const { return levelDatas; }

  void OnCreate() override;

  // The sceneName of the selected level entry; empty (with a warning) when there is none.
  std::string GetSelectedSceneName() const;
};

}  // namespace game
