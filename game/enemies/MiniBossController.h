#pragma once
// The main menu's figure of a chapter's boss; a beaten chapter's figure plays its fall.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class MiniBossController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<MiniBossController>& r);

  engine::Ref<engine::Animator> anim;

  void BossDead();
};

}  // namespace game
