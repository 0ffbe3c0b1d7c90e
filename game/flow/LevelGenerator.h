#pragma once
// Builds the stored chapter's level (environment and layout) when a game scene starts, and advances
// the stored chapter when a won level ends.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

struct LevelDatas;

class LevelGenerator : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LevelGenerator>& r);

  LevelDatas* levelData = nullptr;
  // Read from the stored "CurrentChapter" at start.
  int currentChapterIndex = 0;

  // The newest level generator.
  static inline engine::Ref<LevelGenerator> Instance;

  void OnCreate() override;
  void OnStart() override;

  // The currentChapter of the selected level entry.
  int GetCurrentChapterIndex() const;
  // Stores the next chapter, or chapter 0 after the last one.
  void UpdateLevelData();
};

}  // namespace game
