#pragma once
// Registers the banners (table, manager, banner), the pick-up popups and the camera-facing labels.

namespace game::notifications {

void RegisterTypes();

}  // namespace game::notifications
