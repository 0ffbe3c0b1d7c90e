#pragma once
// UTF-8 decoding for text layout: one code point per call, never reading past the end.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr uint32_t kReplacementCodepoint = 0xFFFD;

// Decodes the code point starting at s[i] and advances i past it. A malformed or truncated
// sequence yields U+FFFD and advances by one byte, so every byte is visited at most once.
inline uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return kReplacementCodepoint;
  }
  if (i + extra >= s.size()) {
    ++i;
    return kReplacementCodepoint;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacementCodepoint;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace engine
