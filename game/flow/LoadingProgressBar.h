#pragma once
// Shows the scene system's loadingProgress (0..1) on a slider, every frame: the loading scene's bar.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ui/Slider.h"

namespace game {

class LoadingProgressBar : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LoadingProgressBar>& r);

  engine::Ref<engine::Slider> slider;

  void OnUpdate() override;
};

}  // namespace game
