#pragma once
// The character upgrades bought in the hub outlive the program: each stat's level is stored when it
// is bought, and a player-stats record loaded afresh is raised to the stored levels, one purchase
// step at a time, before the hub or a level reads it.

namespace engine {
class Settings;
}

namespace game {

struct PlayerStatsScriptable;

// What one purchase adds to each stat.
inline constexpr float kHealthUpgradeStep = 40.0f;
inline constexpr float kDamageUpgradeStep = 0.1f;
inline constexpr float kDefenseUpgradeStep = 4.0f;
inline constexpr float kCriticalDamageUpgradeStep = 0.16f;

// Writes the record's four upgrade levels.
void StoreUpgradeLevels(const PlayerStatsScriptable& stats, engine::Settings& settings);
// Raises each stat whose stored level is above the record's own (capped at its maximum level) by the
// missing purchases. A record already at or above the stored levels is left as it is, so calling it
// again, or after a purchase, changes nothing.
void ApplyStoredUpgrades(PlayerStatsScriptable& stats, const engine::Settings& settings);

}  // namespace game
