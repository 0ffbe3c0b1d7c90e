#pragma once

namespace game::player {

// Registers the character's health and stats (PlayerController, the player-stats record) and its
// pick-up collector with the content registry.
void RegisterStatsTypes();

}  // namespace game::player
