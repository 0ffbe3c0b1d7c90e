/*
 * Runs a banner through one showing with four tweens: three alpha fades and a slide. OnCreate
 * records the template's opacities, SetNotification fades the parts out and writes the entry's
 * content, and SpawnNotif fades them in and starts the slide. The end of the slide hands the
 * banner to its owner or destroys it. A used banner needs ResetForReuse before it is filled again.
 */
#include "game/notifications/NotificationPrefabController.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/notifications/NotificationManager.h"

namespace game {

DS_FIELDS(NotificationPrefabController) {
  r.Doc("A notification banner: icon, text and background, faded in and slid across the screen.");
  r.Field("notificationIcon", &NotificationPrefabController::notificationIcon).Required();
  r.Field("notifText", &NotificationPrefabController::notifText).Required();
  r.Field("notifBackgroundImage", &NotificationPrefabController::notifBackgroundImage).Required();
}

// The owner and the tweens are not copied, so a copy belongs to no manager until SetOwner is
// called on it.
NotificationPrefabController::NotificationPrefabController(const NotificationPrefabController& other)
    : Component(other),
      notificationIcon(other.notificationIcon),
      notifText(other.notifText),
      notifBackgroundImage(other.notifBackgroundImage),
      originalAlphaValueBG(other.originalAlphaValueBG) {}

void NotificationPrefabController::OnCreate() {
  if (engine::Image* icon = notificationIcon.Get()) iconAlpha_ = icon->Alpha();
  if (engine::Text* text = notifText.Get()) textAlpha_ = text->Alpha();
  if (engine::Image* background = notifBackgroundImage.Get()) backgroundAlpha_ = background->Alpha();
}

void NotificationPrefabController::SetNotification(std::string_view notifIcon, std::string_view text,
                                                   engine::Color notifColor) {
  engine::Image* icon = notificationIcon.Get();
  engine::Text* label = notifText.Get();
  engine::Image* background = notifBackgroundImage.Get();
  // The banner starts invisible: it waits hidden in the queue and fades in when shown.
  if (icon) iconFade_ = engine::tween::Fade(*icon, 0.0f, kHideSeconds);
  if (label) textFade_ = engine::tween::Fade(*label, 0.0f, kHideSeconds);
  if (background) {
    backgroundFade_ = engine::tween::Fade(*background, 0.0f, kHideSeconds);
    // Read before SetColor below writes the entry's colour: with a template alpha of 0.8 and an
    // entry alpha of 1, the shown banner fades to 0.8.
    originalAlphaValueBG = background->Alpha();
  }
  if (icon) icon->sprite.assign(notifIcon.data(), notifIcon.size());
  if (label) {
    // Auto-sizing is off only while the text changes and ends up on, whatever the template had.
    label->enableAutoSizing = false;
    label->SetText(text);
    label->enableAutoSizing = true;
  }
  if (background) background->SetColor(notifColor);
}

void NotificationPrefabController::SpawnNotif(const engine::Transform& targetTransform) {
  if (engine::Image* background = notifBackgroundImage.Get()) {
    backgroundFade_ = engine::tween::Fade(*background, originalAlphaValueBG, kShowSeconds);
  }
  if (engine::Text* label = notifText.Get()) textFade_ = engine::tween::Fade(*label, 1.0f, kShowSeconds);
  if (engine::Image* icon = notificationIcon.Get()) iconFade_ = engine::tween::Fade(*icon, 1.0f, kShowSeconds);
  // The target is read once, so moving the end point later does not bend a slide under way. The
  // slide begins 0.3 s in, while the 0.5 s fades are still running, and ends at 2.3 s, inside the
  // manager's default spacing of 2.5 s.
  slide_ = engine::tween::Move(transform(), targetTransform.Position(), kSlideSeconds)
               .SetDelay(kSlideDelay)
               .OnComplete([self = engine::Ref<NotificationPrefabController>(this)] {
                 if (NotificationPrefabController* banner = self.Get()) banner->SlideEnded();
               });
}

void NotificationPrefabController::SetOwner(NotificationManager* owner) { owner_ = owner; }

void NotificationPrefabController::SlideEnded() {
  if (NotificationManager* owner = owner_.Get()) {
    owner->ReturnBanner(gameObject());
  } else {
    scene().Destroy(&gameObject());
  }
}

void NotificationPrefabController::Stop() {
  iconFade_.Kill();
  textFade_.Kill();
  backgroundFade_.Kill();
  slide_.Kill();
}

void NotificationPrefabController::ResetForReuse() {
  // The tweens stop first; a fade still running would overwrite the opacities restored below.
  Stop();
  if (engine::Image* icon = notificationIcon.Get()) icon->SetAlpha(iconAlpha_);
  if (engine::Text* text = notifText.Get()) text->SetAlpha(textAlpha_);
  if (engine::Image* background = notifBackgroundImage.Get()) background->SetAlpha(backgroundAlpha_);
}

}  // namespace game
