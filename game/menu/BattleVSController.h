#pragma once
// The versus banner: the current chapter's boss figure is shown while the three pieces slide to
// their rest places (middle first, then top, then bottom); when the last one has settled the menu
// loads the level.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class BattleVSController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<BattleVSController>& r);

  // One per chapter: the boss figure the banner shows.
  std::vector<engine::Ref<engine::GameObject>> minibossesForRenderTexture;
  engine::Ref<engine::GameObject> topPart;
  engine::Ref<engine::GameObject> middlePart;
  engine::Ref<engine::GameObject> bottomPart;
  // Where each piece comes to rest.
  engine::Ref<engine::GameObject> topPartOriginal;
  engine::Ref<engine::GameObject> middlePartOriginal;
  engine::Ref<engine::GameObject> bottomPartOriginal;

  static constexpr float kMiddleSeconds = 0.4f;
  static constexpr float kTopDelay = 0.2f;
  static constexpr float kBottomDelay = 0.3f;
  static constexpr float kEdgeSeconds = 0.2f;

  void StartUIAnimation();
  void TopPartAnimation();
  void BottomPartAnimation();
  void AnimationComplete();
};

}  // namespace game
