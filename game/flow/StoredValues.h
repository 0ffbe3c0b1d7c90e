#pragma once
// The four integers the game keeps between runs, with their defaults for a fresh install. Nothing
// else is saved.

#include <string_view>

#include "engine/core/Settings.h"

namespace game {

struct StoredValue {
  std::string_view key;
  int defaultValue;

  int Read(const engine::Settings& settings) const { return settings.GetInt(key, defaultValue); }
  void Write(engine::Settings& settings, int value) const { settings.SetInt(key, value); }
};

namespace StoredValues {
inline constexpr StoredValue TotalCoin{"TotalCoin", 0};
inline constexpr StoredValue CurrentLevel{"CurrentLevel", 1};
inline constexpr StoredValue CurrentChapter{"CurrentChapter", 0};
// 0 or 1: 1 once the tutorial has been finished or skipped.
inline constexpr StoredValue Tutorial{"Tutorial", 0};
}  // namespace StoredValues

}  // namespace game
