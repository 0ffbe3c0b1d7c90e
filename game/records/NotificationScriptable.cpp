/*
 * Describes the banner table, looks entries up by name, and has the check use that same lookup to
 * demand an entry for each key in kKeys.
 */
#include "game/records/NotificationScriptable.h"

#include <string>

#include "engine/content/Registry.h"

namespace game {

DS_FIELDS(NotificationContainer) {
  r.Field("notifName", &NotificationContainer::notifName).Required().Doc("the key callers ask for");
  r.Field("notifIcon", &NotificationContainer::notifIcon).Doc("sprite name of the icon");
  r.Field("notifText", &NotificationContainer::notifText);
  r.Field("notifBGColor", &NotificationContainer::notifBGColor).Doc("background colour (its alpha is not shown)");
}

DS_FIELDS(NotificationScriptable) {
  r.Doc("The banner table: icon, text and colour per announced key.");
  r.Field("notifTypes", &NotificationScriptable::notifTypes);
  r.Check([](const NotificationScriptable& table, engine::CheckContext& ctx) {
    for (std::string_view key : NotificationScriptable::kKeys) {
      if (!table.Find(key)) {
        ctx.Error("/notifTypes", "must have an entry named \"" + std::string(key) + "\" (the game announces it)");
      }
    }
  });
}

// Scans in table order with an exact match, so the first of two equal names wins. The result
// points into notifTypes and lasts only until that list changes; an unknown name gives nullptr.
const NotificationContainer* NotificationScriptable::Find(std::string_view notifName) const {
  for (const NotificationContainer& entry : notifTypes) {
    if (entry.notifName == notifName) return &entry;
  }
  return nullptr;
}

}  // namespace game
