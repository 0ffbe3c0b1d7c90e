#pragma once
// Reading the render and audio asset files (content/models/, content/sounds/): a JSON reader that
// collects every problem with its JSON path instead of stopping at the first. Internal: include it
// only from .cpp files of engine_core (it brings in nlohmann-json).

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct AssetProblem;

namespace assetjson {

using Json = nlohmann::json;

const char* TypeName(const Json& j);

class Reader {
 public:
  explicit Reader(std::vector<AssetProblem>& problems) : problems_(problems) {}

  void Problem(const std::string& path, std::string message);
  // Parses JSON text with // comments; reports a syntax error at the root path.
  bool Parse(std::string_view text, Json& out);
  bool ExpectObject(const Json& j, const std::string& path);
  // Reports keys outside `known` (keys starting with "//" are comments).
  void CheckKeys(const Json& j, const std::string& path, std::initializer_list<const char*> known);
  void String(const Json& j, const std::string& path, const char* key, std::string& out);
  // Numbers outside [min, max] are reported and left unchanged.
  void Float(const Json& j, const std::string& path, const char* key, float& out, float min, float max);
  void Bool(const Json& j, const std::string& path, const char* key, bool& out);
  void Vec3Value(const Json& j, const std::string& path, const char* key, Vec3& out);
  // [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
  void ColorValue(const Json& j, const std::string& path, const char* key, Color& out);

 private:
  std::vector<AssetProblem>& problems_;
};

}  // namespace assetjson
}  // namespace engine
