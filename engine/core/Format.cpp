/*
 * Formats numbers into fixed stack buffers with snprintf and returns them as strings, with special
 * cases where printf's own spelling is not wanted.
 */
#include "engine/core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FormatPadded(long long value, int digits) {
  char buf[64];
  // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude does not
  // fit the signed type.
  unsigned long long mag =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // With the width capped at 40, sign, digits and terminator need at most 42 of the 64 bytes.
  std::snprintf(buf, sizeof buf, "%s%0*llu", value < 0 ? "-" : "", digits < 1 ? 1 : (digits > 40 ? 40 : digits), mag);
  return buf;
}

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  // %G writes exponents as E+07; keep two exponent digits like the general format does.
  std::string s = buf;
  if (s == "-0") s = "0";
  return s;
}

std::string FormatVec3(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}

}  // namespace engine
