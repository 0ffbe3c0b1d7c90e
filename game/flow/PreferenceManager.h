#pragma once
// Reads and writes the stored level number ("CurrentLevel", 1 when never stored).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class PreferenceManager : public engine::Component {
 public:
  // The first live preference manager.
  static inline engine::Ref<PreferenceManager> instance;

  void OnCreate() override;

  int CurrentLevel() const;
  void SetCurrentLevel(int targetValue);
};

}  // namespace game
