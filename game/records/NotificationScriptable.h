#pragma once
// The banner table: one entry per key the game announces ("areashrink", "massiveattack", "boss",
// "loot", "ulti"), each with the banner's icon, text and background colour.

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Record.h"
#include "engine/core/Math.h"

namespace game {

struct NotificationContainer {
  static void DescribeFields(engine::TypeBuilder<NotificationContainer>& r);

  // Matched by exact, case-sensitive equality.
  std::string notifName;
  // Sprite name of the icon.
  std::string notifIcon;
  std::string notifText;
  // The banner shows it at the template's own opacity.
  engine::Color notifBGColor{1.0f};
};

struct NotificationScriptable : engine::Record {
  static void DescribeFields(engine::TypeBuilder<NotificationScriptable>& r);

  // The keys the game asks for; each needs an entry.
  static constexpr std::string_view kKeys[] = {"areashrink", "massiveattack", "boss", "loot", "ulti"};

  std::vector<NotificationContainer> notifTypes;

  // The first entry named `notifName`, or null.
  const NotificationContainer* Find(std::string_view notifName) const;
};

}  // namespace game
