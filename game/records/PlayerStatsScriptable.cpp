/*
 * Binds the stats record to its content keys and checks one loaded record for consistency. Every
 * numeric field has a lower bound of zero, which covers a value on its own. The check at the end
 * compares fields with each other: each of the four maximum levels against the length of the
 * shared cost list. Its errors carry the path of the maximum that is too high, not of the list
 * that is too short.
 */
#include "game/records/PlayerStatsScriptable.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"

namespace game {

DS_FIELDS(PlayerStatsScriptable) {
  r.Doc("The character's persistent stats, shared by the levels and the main menu's upgrades.");
  r.Field("health", &PlayerStatsScriptable::health).Min(0).Doc("HP: maximum and starting health");
  r.Field("defense", &PlayerStatsScriptable::defense).Min(0).Doc("HP subtracted from every hit");
  r.Field("damageMultiplier", &PlayerStatsScriptable::damageMultiplier)
      .Min(0)
      .Doc("base of the bullets' damage scaling");
  r.Field("criticalDamage", &PlayerStatsScriptable::criticalDamage).Min(0).Doc("shown in the main menu only");
  r.Field("maxHealth", &PlayerStatsScriptable::maxHealth).Min(0);
  r.Field("maxDefense", &PlayerStatsScriptable::maxDefense).Min(0);
  r.Field("maxDamage", &PlayerStatsScriptable::maxDamage).Min(0);
  r.Field("maxCriticDamage", &PlayerStatsScriptable::maxCriticDamage).Min(0);
  r.Field("healthLevel", &PlayerStatsScriptable::healthLevel).Min(0);
  r.Field("maxHealthLevel", &PlayerStatsScriptable::maxHealthLevel).Min(0);
  r.Field("damageLevel", &PlayerStatsScriptable::damageLevel).Min(0);
  r.Field("maxDamageLevel", &PlayerStatsScriptable::maxDamageLevel).Min(0);
  r.Field("defenseLevel", &PlayerStatsScriptable::defenseLevel).Min(0);
  r.Field("maxDefenseLevel", &PlayerStatsScriptable::maxDefenseLevel).Min(0);
  r.Field("criticLevel", &PlayerStatsScriptable::criticLevel).Min(0);
  r.Field("maxCriticLevel", &PlayerStatsScriptable::maxCriticLevel).Min(0);
  r.Field("upgradeCosts", &PlayerStatsScriptable::upgradeCosts)
      .Min(0)
      .Doc("coins, indexed by the stat's current level");
  // The menu indexes upgradeCosts by a stat's level below its maximum: a shorter list would leave a
  // buyable upgrade without a price.
  r.Check([](const PlayerStatsScriptable& s, engine::CheckContext& ctx) {
    // The two arrays run in parallel: names[i] must stay the content key of levels[i], or an error
    // would point at the wrong field.
    const int levels[] = {s.maxHealthLevel, s.maxDamageLevel, s.maxDefenseLevel, s.maxCriticLevel};
    const char* names[] = {"maxHealthLevel", "maxDamageLevel", "maxDefenseLevel", "maxCriticLevel"};
    for (int i = 0; i < 4; ++i) {
      // With four costs a maximum of 4 passes, since purchases happen at levels 0 to 3; a maximum
      // of 5 fails, because level 4 would read a fifth cost. A maximum of 0 passes even with an
      // empty list. The cast keeps the comparison signed.
      if (levels[i] > static_cast<int>(s.upgradeCosts.size())) {
        ctx.Error(std::string("/") + names[i], "must not exceed the number of upgradeCosts (" +
                                                   std::to_string(s.upgradeCosts.size()) + ", got " +
                                                   std::to_string(levels[i]) + ")");
      }
    }
  });
}

}  // namespace game
