#pragma once
// Writes one log line when a level starts, is won or is failed.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class SDKManager : public engine::Component {
 public:
  // The first live SDK manager.
  static inline engine::Ref<SDKManager> instance;

  void OnCreate() override;

  void SceneStartSDKManager();
  void SceneEndSDKManager();
  void WinSDKManager();
  void FailSDKManager();
  void TestFunction(std::string_view text);
  // Listens (true) to OnSceneStart and OnSceneEnd while enabled, or stops listening (false).
  void SetEvents(bool enable);

 private:
  void LogLevelLine(std::string_view prefix);
};

}  // namespace game
