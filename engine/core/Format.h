#pragma once
// Text formatting with the game's rules.

#include <string>

#include "engine/core/Math.h"

namespace engine {

// Decimal integer zero-padded to at least `digits` digits: FormatPadded(7, 3) == "007",
// FormatPadded(1234, 3) == "1234", FormatPadded(-5, 3) == "-005".
std::string FormatPadded(long long value, int digits);

// A float in the short general form with up to 7 significant digits: 10.0f -> "10",
// 0.1f * 100 -> "10", 2.5f -> "2.5", 1e-7f -> "1E-07".
std::string FormatFloat(float value);

// A 3-vector as "(x.xx, y.yy, z.zz)".
std::string FormatVec3(Vec3 v);

}  // namespace engine
