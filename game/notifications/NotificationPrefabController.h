#pragma once
// One banner: filled invisible from a table entry, then faded in and slid from where it was made
// to a target point, after which it goes (back to its manager's stock, or destroyed when it has
// none). The background shows at the template's opacity whatever the entry's colour says.

#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/tween/Tween.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class NotificationManager;

class NotificationPrefabController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<NotificationPrefabController>& r);

  static constexpr float kHideSeconds = 0.01f;
  static constexpr float kShowSeconds = 0.5f;
  static constexpr float kSlideDelay = 0.3f;
  static constexpr float kSlideSeconds = 2.0f;

  engine::Ref<engine::Image> notificationIcon;
  engine::Ref<engine::Text> notifText;
  engine::Ref<engine::Image> notifBackgroundImage;
  // The background's opacity in the template: what a shown banner fades to.
  float originalAlphaValueBG = 0.0f;

  NotificationPrefabController() = default;
  // Designer fields only: a copy is a banner of its own.
  NotificationPrefabController(const NotificationPrefabController& other);

  void OnCreate() override;

  void SetNotification(std::string_view notifIcon, std::string_view notifText, engine::Color notifColor);
  void SpawnNotif(const engine::Transform& targetTransform);

  // The manager that takes the banner back at the end of its slide (none: it is destroyed).
  void SetOwner(NotificationManager* owner);
  // Stops its fades and slide and puts the template's opacities back, for the next use.
  void ResetForReuse();

 private:
  void SlideEnded();
  void Stop();

  engine::Ref<NotificationManager> owner_;
  // The template's opacities, read once when the banner is made.
  float iconAlpha_ = 1.0f;
  float textAlpha_ = 1.0f;
  float backgroundAlpha_ = 1.0f;
  engine::Tween iconFade_, textFade_, backgroundFade_, slide_;
};

}  // namespace game
