#pragma once
// Tells active skills (they act on their own cooldown) from passive ones (they change the
// character or add a permanent effect once, when taken).

#include <cstdint>

namespace game {

enum class SkillType : int32_t {
  Active = 0,
  Passive = 1,
};

}  // namespace game
