// Feeds thousands of damaged versions of content files to the loader: truncated, bytes flipped,
// values swapped for other types, deeply nested. Every one must end in diagnostics or success —
// never a crash, a hang or an exception — and what loads must still build into objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "tests/engine/content/TestTypes.h"
#include "tools/AllTypes.h"

namespace {

using Files = std::map<std::string, std::string>;
using Json = nlohmann::ordered_json;

Files ReadContentFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  Files files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    files[fs::relative(it->path(), dir).generic_string()] = s.str();
  }
  return files;
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  std::string Mutate(const std::string& text) {
    switch (Below(6)) {
      case 0: return text.substr(0, Below(text.size() + 1));
      case 1: {
        std::string s = text;
        for (size_t k = 0, n = 1 + Below(8); k < n && !s.empty(); ++k) s[Below(s.size())] = static_cast<char>(Below(256));
        return s;
      }
      case 2: {
        std::string s = text;
        size_t a = Below(s.size() + 1), len = Below(64);
        std::string slice = s.substr(Below(s.size() + 1), len);
        return s.insert(a, slice);
      }
      case 3: return SwapValue(text);
      case 4: return Nest(text);
      default: return DropKey(text);
    }
  }

 private:
  // Every value of a document, by pointer, in document order.
  static std::vector<Json*> Values(Json& doc) {
    std::vector<Json*> out, stack{&doc};
    while (!stack.empty()) {
      Json* j = stack.back();
      stack.pop_back();
      out.push_back(j);
      if (j->is_structured()) {
        for (auto& child : *j) stack.push_back(&child);
      }
    }
    return out;
  }

  static bool Parse(const std::string& text, Json& out) {
    out = Json::parse(text, nullptr, false, true);
    return !out.is_discarded();
  }

  std::string SwapValue(const std::string& text) {
    Json doc;
    if (!Parse(text, doc)) return text;
    std::vector<Json*> values = Values(doc);
    static const Json kReplacements[] = {
        nullptr, true, false, 0, -1, 2147483648LL, -9223372036854775807LL, 18446744073709551615ULL, 1e300, -0.5,
        "", "x", "Model/../..", "#", "#ff", Json::array(), Json::object(), Json::array({1, 2, 3}),
        Json::array({"Ground", 5}), Json{{"type", "Probe"}}, Json{{"template", "Player"}}, std::string(5000, 'a')};
    for (size_t k = 0, n = 1 + Below(3); k < n; ++k) {
      *values[Below(values.size())] = kReplacements[Below(std::size(kReplacements))];
      values = Values(doc);
    }
    return doc.dump();
  }

  std::string DropKey(const std::string& text) {
    Json doc;
    if (!Parse(text, doc)) return text;
    std::vector<Json*> objects;
    for (Json* j : Values(doc)) {
      if (j->is_object() && !j->empty()) objects.push_back(j);
    }
    if (objects.empty()) return text;
    Json* o = objects[Below(objects.size())];
    auto it = o->begin();
    std::advance(it, static_cast<long>(Below(o->size())));
    o->erase(it.key());
    return doc.dump();
  }

  // Replaces a value with a very deep structure: arrays, objects, or a chain of child objects.
  std::string Nest(const std::string& text) {
    Json doc;
    if (!Parse(text, doc)) return text;
    std::vector<Json*> values = Values(doc);
    *values[Below(values.size())] = "@@DEEP@@";
    std::string s = doc.dump();
    size_t depth = 100 + Below(20000);
    std::string deep;
    switch (Below(3)) {
      case 0: deep = std::string(depth, '[') + "1" + std::string(depth, ']'); break;
      case 1:
        for (size_t i = 0; i < depth; ++i) deep += "{\"a\":";
        deep += "1" + std::string(depth, '}');
        break;
      default:
        depth = std::min<size_t>(depth, 400);
        for (size_t i = 0; i < depth; ++i) deep += "{\"name\":\"n\",\"children\":[";
        deep += "{\"name\":\"leaf\"}";
        for (size_t i = 0; i < depth; ++i) deep += "]}";
    }
    size_t at = s.find("\"@@DEEP@@\"");
    return at == std::string::npos ? s : s.replace(at, 10, deep);
  }

  std::mt19937 rng_;
};

// Loads `iterations` mutations of `base` (one file each). With `build`, whatever loads is also
// instantiated and its scenes built.
void Hammer(const Files& base, int iterations, uint32_t seed, bool build) {
  std::vector<std::string> names;
  for (auto& [rel, text] : base) names.push_back(rel);
  ASSERT_FALSE(names.empty());
  Mutator m(seed);
  int failed = 0;
  for (int i = 0; i < iterations; ++i) {
    Files files = base;
    std::string& target = files[names[m.Below(names.size())]];
    target = m.Mutate(target);
    content_test::Probe::Events().clear();
    engine::Content content;
    bool ok = content.LoadFiles(files);
    EXPECT_EQ(ok, content.Problems().Empty());
    for (const engine::Diagnostic& d : content.Problems().All()) {
      ASSERT_FALSE(d.file.empty());
      ASSERT_FALSE(d.message.empty());
    }
    failed += ok ? 0 : 1;
    if (!build) continue;
    engine::EngineOptions options;
    options.echoLog = false;
    engine::Engine engine(options);
    engine.log().AddSink([](engine::LogLevel, std::string_view) {});
    for (const engine::Template* t : content.AllTemplates()) t->Instantiate(engine.scene());
    content.Attach(engine);
    for (int s = 0; s < engine.scenes().SceneCount(); ++s) {
      engine.scenes().LoadImmediately(s);
      engine.Step();
    }
  }
  // The mutations are real: most of them break something.
  EXPECT_GT(failed, iterations / 3);
}

TEST(ContentRobustness, MutatedTestContentGivesDiagnosticsOrObjects) {
  content_test::RegisterTestTypes();
  Hammer(content_test::BaseFiles(), 2000, 1234u, true);
}

TEST(ContentRobustness, MutatedGameContentGivesDiagnosticsOrSuccess) {
  tools::RegisterAllTypes();
  std::string dir = engine::FindContentDir();
  ASSERT_FALSE(dir.empty());
  Files files = ReadContentFolder(dir);
  ASSERT_FALSE(files.empty());
  Hammer(files, 1000, 98765u, false);
}

}  // namespace
