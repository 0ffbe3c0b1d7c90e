/*
 * Reads typed values out of parsed JSON and records each mismatch as a path and a message, so one
 * pass over a file can report many mistakes. Parse() comes first, then ExpectObject() and
 * CheckKeys() for an object, then one typed read per key. The typed reads share a rule: a missing
 * key is no problem, and a missing or rejected value leaves `out` as it was, so callers can fill
 * in defaults beforehand.
 */
#include "engine/core/render/AssetJson.h"

#include <cmath>

#include "engine/core/render/AssetProblem.h"

namespace engine::assetjson {
namespace {

// %g keeps limits short in messages: 0.5 prints as "0.5", not "0.500000".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The article is part of the text because callers place it straight into "(got ...)".
const char* TypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "a value";
  }
}

void Reader::Problem(const std::string& path, std::string message) {
  // The root's path is the empty string, which lets children be built as path + "/" + key; it is
  // shown as "/".
  problems_.push_back({path.empty() ? "/" : path, std::move(message)});
}

bool Reader::Parse(std::string_view text, Json& out) {
  // With exceptions off, a syntax error yields a discarded value. It stays in `out` on failure, so
  // callers must test the result before reading it.
  out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!out.is_discarded()) return true;
  // Parse again with exceptions for the position of the error.
  try {
    const Json again = Json::parse(text.begin(), text.end(), nullptr, true, true);
    (void)again;
  } catch (const Json::parse_error& e) {
    Problem("", std::string("is not valid JSON (") + e.what() + ")");
    return false;
  }
  Problem("", "is not valid JSON");
  return false;
}

bool Reader::ExpectObject(const Json& j, const std::string& path) {
  if (j.is_object()) return true;
  Problem(path, std::string("must be an object (got ") + TypeName(j) + ")");
  return false;
}

// `j` must be an object, so call ExpectObject() first: key() throws for the elements of an array.
void Reader::CheckKeys(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // rfind() with position 0 tests only the start of the key, so "//note" is skipped but "a//b"
    // is checked.
    if (key.rfind("//", 0) == 0) continue;
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (ok) continue;
    std::string list;
    for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    Problem(path + "/" + key, "unknown key (a typo?); expected one of: " + list);
  }
}

void Reader::String(const Json& j, const std::string& path, const char* key, std::string& out) {
  // find() also returns end() when `j` is not an object, so that case reads as a missing key.
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_string()) {
    Problem(path + "/" + key, std::string("must be a string (got ") + TypeName(*it) + ")");
    return;
  }
  out = it->get<std::string>();
}

void Reader::Float(const Json& j, const std::string& path, const char* key, float& out, float min,
                   float max) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number()) {
    Problem(path + "/" + key, std::string("must be a number (got ") + TypeName(*it) + ")");
    return;
  }
  const float v = it->get<float>();
  // Both bounds are allowed. The negated form also rejects NaN, which fails every comparison and
  // would slip through `v < min || v > max`.
  if (!(v >= min && v <= max)) {
    Problem(path + "/" + key,
            "must be in [" + Number(min) + ", " + Number(max) + "] (got " + Number(v) + ")");
    return;
  }
  out = v;
}

void Reader::Bool(const Json& j, const std::string& path, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean()) {
    Problem(path + "/" + key, std::string("must be a bool (got ") + TypeName(*it) + ")");
    return;
  }
  out = it->get<bool>();
}

void Reader::Vec3Value(const Json& j, const std::string& path, const char* key, Vec3& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const Json& a = *it;
  // The order matters: the size is checked before indexing, because operator[] on a const array
  // does no bounds check.
  if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number()) {
    Problem(path + "/" + key, std::string("must be an array of 3 numbers (got ") + TypeName(a) + ")");
    return;
  }
  out = Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
}

void Reader::ColorValue(const Json& j, const std::string& path, const char* key, Color& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const Json& v = *it;
  const std::string at = path + "/" + key;
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1, so "#rrggbb" gives an opaque colour.
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      // Each step reads one pair of digits, and i / 2 maps i = 1, 3, 5, 7 to channels 0 to 3.
      // "#ff8000" gives 255, 128 and 0, so about (1, 0.502, 0, 1).
      for (size_t i = 1; i + 1 < s.size() && ok; i += 2) {
        const int hi = Hex(s[i]), lo = Hex(s[i + 1]);
        ok = hi >= 0 && lo >= 0;
        // A bad digit puts a meaningless number here, but `ok` is then false and `c` is never
        // copied to `out`.
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = Color(c[0], c[1], c[2], c[3]);
        return;
      }
    }
    Problem(at, "must be \"#rrggbb\" or \"#rrggbbaa\" (got \"" + s + "\")");
    return;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    Color c(1.0f);
    bool ok = true;
    for (size_t i = 0; i < v.size() && ok; ++i) {
      // is_number() must come first, since get<float>() throws on a string. Out-of-range channels
      // are rejected, not clamped.
      ok = v[i].is_number() && v[i].get<float>() >= 0.0f && v[i].get<float>() <= 1.0f;
      if (ok) c[static_cast<int>(i)] = v[i].get<float>();
    }
    if (ok) {
      out = c;
      return;
    }
  }
  Problem(at,
          std::string("must be [r, g, b], [r, g, b, a] in 0..1 or \"#rrggbb\" (got ") + TypeName(v) + ")");
}

}  // namespace engine::assetjson
