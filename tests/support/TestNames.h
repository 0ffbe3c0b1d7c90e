#pragma once
// Names for the rows of parameterised tables: GoogleTest takes letters, digits and '_' only, and a
// row named by its own text keeps that name from build to build.

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// `text` with every character other than a letter or digit turned into '_' ("" gives "_").
inline std::string TestName(std::string_view text) {
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out.empty() ? "_" : out;
}

}  // namespace testing_support
