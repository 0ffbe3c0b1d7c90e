/*
 * Adds one record and four components to the engine's type registry; the record is the banner
 * table that NotificationManager searches by name, and the components are the ones that show
 * banners, popups and labels.
 */
#include "game/notifications/NotificationTypes.h"

#include "engine/content/Registry.h"
#include "game/notifications/LookAtCamera.h"
#include "game/notifications/NotificationManager.h"
#include "game/notifications/NotificationPrefabController.h"
#include "game/notifications/PickUpIndicatorController.h"
#include "game/records/NotificationScriptable.h"

namespace game::notifications {

void RegisterTypes() {
  auto& r = engine::Types();
  r.RegisterRecord<NotificationScriptable>();
  r.RegisterComponent<NotificationManager>();
  r.RegisterComponent<NotificationPrefabController>();
  r.RegisterComponent<PickUpIndicatorController>();
  r.RegisterComponent<LookAtCamera>();
}

}  // namespace game::notifications
