#pragma once
// The revive window, offered a second after the hero dies: pay the level's coins to come back, or
// let the ring run out and take the lose panel. One revive per level; the countdown runs once per
// level and is not restarted when the window comes back after a second death.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class ReviveWindowController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ReviveWindowController>& r);

  engine::Ref<engine::Button> finishButton;
  engine::Ref<engine::Button> reviveButton;
  engine::Ref<engine::Text> reviveButtonText;
  // The countdown ring: 1 = the whole offer still ahead.
  engine::Ref<engine::Image> fillImage;
  int reviveCost = 100;
  float waitTimeToDecide = 5.0f;

  float timer = 0.0f;
  bool countDown = true;
  bool revived = false;

  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;

  void OnClickReviveButton();
  void OnClickFinishButton();

 private:
  void BindButtons();
  bool bound_ = false;
};

}  // namespace game
