#pragma once
// The integers the game keeps between runs, with their defaults for a fresh install and the range a
// stored value must lie in to be used: the coins, the level rotation, the chapter, the tutorial, and
// the level of each of the four character upgrades bought in the hub (paid for with stored coins, so
// they are stored too). Nothing else is saved.

#include <climits>
#include <string_view>
#include <vector>

#include "engine/core/Settings.h"

namespace game {

struct StoredValue {
  std::string_view key;
  int defaultValue;
  int minValue;
  int maxValue;

  engine::SettingsKey AsKey() const { return {key, defaultValue, minValue, maxValue}; }
  int Read(const engine::Settings& settings) const { return settings.GetInt(key, defaultValue); }
  void Write(engine::Settings& settings, int value) const { settings.SetInt(key, value); }
};

namespace StoredValues {
inline constexpr StoredValue TotalCoin{"TotalCoin", 0, 0, INT_MAX};
// Levels count from 1; the scene rotation starts there.
inline constexpr StoredValue CurrentLevel{"CurrentLevel", 1, 1, INT_MAX};
// The upper bound is the level data's chapter count, which only the level generator knows.
inline constexpr StoredValue CurrentChapter{"CurrentChapter", 0, 0, INT_MAX};
// 0 or 1: 1 once the tutorial has been finished or skipped.
inline constexpr StoredValue Tutorial{"Tutorial", 0, 0, 1};
// Upgrade levels bought; the player-stats record's maximum levels cap them when they are applied.
inline constexpr StoredValue HealthLevel{"HealthLevel", 0, 0, INT_MAX};
inline constexpr StoredValue DamageLevel{"DamageLevel", 0, 0, INT_MAX};
inline constexpr StoredValue DefenseLevel{"DefenseLevel", 0, 0, INT_MAX};
inline constexpr StoredValue CriticLevel{"CriticLevel", 0, 0, INT_MAX};

// For the engine's settings: only these keys are kept, each within its range.
inline std::vector<engine::SettingsKey> Keys() {
  return {TotalCoin.AsKey(),   CurrentLevel.AsKey(), CurrentChapter.AsKey(), Tutorial.AsKey(),
          HealthLevel.AsKey(), DamageLevel.AsKey(),  DefenseLevel.AsKey(),   CriticLevel.AsKey()};
}
}  // namespace StoredValues

}  // namespace game
