// Feeds thousands of damaged versions of the content to the loader: files truncated, bytes
// flipped, values swapped for other types or for huge in-range numbers, deeply nested, files
// deleted and added. Every one must end in diagnostics or success — never a crash, a hang or an
// exception. Diagnostics name a file, a JSON pointer (the swapped value's own, or one on its way),
// and quote nothing raw: short lines, no control bytes. What loads is built: the game's content is
// set up as the game sets it up, each scene of the build list loaded and run for a few frames, so
// faults that only show once objects exist (pool sizes, counts) are in reach.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/GameSetup.h"
#include "tests/engine/content/TestTypes.h"
#include "tools/AllTypes.h"

namespace {

using Files = std::map<std::string, std::string>;
using Json = nlohmann::ordered_json;

// In range for an int field, and far past anything the game needs.
const Json kHugeNumbers[] = {2147483647, 2147483646, 100000000, 1e8, 16777217, 65536};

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

std::string PointerStep(const std::string& key) {
  std::string s;
  for (char c : key) {
    if (c == '~') {
      s += "~0";
    } else if (c == '/') {
      s += "~1";
    } else {
      s += c;
    }
  }
  return "/" + s;
}

// `a` lies on the way to `b` or below it: "/x" and "/x/3/y" are on one chain, "/x/3" and "/x/30" are not.
bool OnOneChain(const std::string& a, const std::string& b) {
  const std::string& shorter = a.size() <= b.size() ? a : b;
  const std::string& longer = a.size() <= b.size() ? b : a;
  return longer.compare(0, shorter.size(), shorter) == 0 &&
         (longer.size() == shorter.size() || longer[shorter.size()] == '/');
}

// One damaged version of the files.
struct Mutation {
  Files files;
  std::string kind;
  std::string file;     // the file changed, added or deleted
  std::string pointer;  // when exactly one value was swapped: its JSON pointer
  bool oneValue = false;
};

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  int skipped = 0;

  Mutation Next(const Files& base) {
    std::vector<std::string> names;
    for (auto& [rel, text] : base) names.push_back(rel);
    for (;;) {
      Mutation m;
      m.files = base;
      m.file = names[Below(names.size())];
      std::string& target = m.files[m.file];
      switch (Below(11)) {
        case 0:
          m.kind = "truncated";
          target = target.substr(0, Below(target.size() + 1));
          break;
        case 1:
          m.kind = "bytes flipped";
          for (size_t k = 0, n = 1 + Below(8); k < n && !target.empty(); ++k) {
            target[Below(target.size())] = static_cast<char>(Below(256));
          }
          break;
        case 2: {
          m.kind = "slice inserted";
          size_t a = Below(target.size() + 1), len = Below(64);
          std::string slice = target.substr(Below(target.size() + 1), len);
          target.insert(a, slice);
          break;
        }
        case 3:
        case 4:
          m.kind = "value swapped";
          SwapValue(m, false);
          break;
        case 5:
        case 6:
          m.kind = "huge number";
          if (!SwapValue(m, true)) {
            ++skipped;
            continue;
          }
          break;
        case 7:
          m.kind = "nested";
          target = Nest(target);
          break;
        case 8:
          m.kind = "key dropped";
          target = DropKey(target);
          break;
        case 9:
          m.kind = "file deleted";
          m.files.erase(m.file);
          break;
        default: AddFile(m); break;
      }
      return m;
    }
  }

 private:
  struct Value {
    Json* json;
    std::string pointer;
  };

  // Every value of a document with its JSON pointer, in document order.
  static std::vector<Value> Values(Json& doc) {
    std::vector<Value> out, stack{{&doc, ""}};
    while (!stack.empty()) {
      Value v = stack.back();
      stack.pop_back();
      out.push_back(v);
      if (v.json->is_object()) {
        for (auto& [key, child] : v.json->items()) stack.push_back({&child, v.pointer + PointerStep(key)});
      } else if (v.json->is_array()) {
        for (size_t i = 0; i < v.json->size(); ++i)
          stack.push_back({&(*v.json)[i], v.pointer + "/" + std::to_string(i)});
      }
    }
    return out;
  }

  static bool Parse(const std::string& text, Json& out) {
    out = Json::parse(text, nullptr, false, true);
    return !out.is_discarded();
  }

  // Swaps one to three values (with `huge`: one number for a huge one). False when nothing was
  // swapped because the only candidates wait for upper limits.
  bool SwapValue(Mutation& m, bool huge) {
    std::string& text = m.files[m.file];
    Json doc;
    if (!Parse(text, doc)) return !huge;
    static const Json kReplacements[] = {nullptr,
                                         true,
                                         false,
                                         0,
                                         -1,
                                         2147483648LL,
                                         -9223372036854775807LL,
                                         18446744073709551615ULL,
                                         1e300,
                                         -0.5,
                                         "",
                                         "x",
                                         "Model/../..",
                                         "#",
                                         "#ff",
                                         Json::array(),
                                         Json::object(),
                                         Json::array({1, 2, 3}),
                                         Json::array({"Ground", 5}),
                                         Json{{"type", "Probe"}},
                                         Json{{"template", "Player"}},
                                         std::string(5000, 'a'),
                                         std::string("\x1b[2J\x1b]0;title\x07\r\n", 14)};
    std::vector<Value> values = Values(doc);
    if (huge) {
      std::vector<Value> numbers;
      for (const Value& v : values) {
        if (v.json->is_number()) numbers.push_back(v);
      }
      if (numbers.empty()) return false;
      const Value& v = numbers[Below(numbers.size())];
      *v.json = kHugeNumbers[Below(std::size(kHugeNumbers))];
      m.pointer = v.pointer;
      m.oneValue = true;
    } else {
      const size_t n = 1 + Below(3);
      bool renamed = false;
      for (size_t k = 0; k < n; ++k) {
        const Value& v = values[Below(values.size())];
        const Json& replacement = kReplacements[Below(std::size(kReplacements))];
        // A name swapped for another name can break only what refers to it, elsewhere.
        renamed = v.json->is_string() && replacement.is_string();
        *v.json = replacement;
        m.pointer = v.pointer;
        values = Values(doc);
      }
      m.oneValue = n == 1 && !renamed;
    }
    text = doc.dump();
    return true;
  }

  std::string DropKey(const std::string& text) {
    Json doc;
    if (!Parse(text, doc)) return text;
    std::vector<Json*> objects;
    for (const Value& v : Values(doc)) {
      if (v.json->is_object() && !v.json->empty()) objects.push_back(v.json);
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
    std::vector<Value> values = Values(doc);
    *values[Below(values.size())].json = "@@DEEP@@";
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

  // A copy of a file under a new name beside it or in another folder, or a new odd file.
  void AddFile(Mutation& m) {
    m.kind = "file added";
    const std::string text = m.files[m.file];
    const size_t slash = m.file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : m.file.substr(0, slash + 1);
    std::string name;
    std::string added = text;
    switch (Below(5)) {
      case 0: name = folder + "Copy_" + std::to_string(Below(1000)) + ".json"; break;  // a second of everything in it
      case 1: name = "records/Added.json"; break;
      case 2: name = "unknownfolder/Added.json"; break;
      case 3:
        name = "templates/Empty.json";
        added = "";
        break;
      default: name = "scenes/Extra.json"; break;
    }
    m.files[name] = added;
    m.file = name;
  }

  std::mt19937 rng_;
};

// A pointer names a place in the document: the value itself, or the object a missing key belongs
// in. Below an object made from a template it may name a value the template supplies.
bool Resolves(const Json& doc, const std::string& pointer) {
  if (pointer.empty()) return true;
  try {
    const Json::json_pointer p(pointer);
    // The parent first: asking an array for a member that is no index throws.
    if (doc.contains(p.parent_pointer()) || doc.contains(p)) return true;
    for (Json::json_pointer up = p.parent_pointer(); !up.empty(); up = up.parent_pointer()) {
      if (doc.contains(up) && doc[up].is_object() && doc[up].contains("template")) return true;
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// The checker's own reading of a damaged file, for resolving pointers. Values nested past what any
// diagnostic names are left out: an ordered object copies its members as it grows, so a document
// thousands of levels deep would be copied recursively, through every level, on the way in.
Json ParseShallow(const std::string& text) {
  constexpr int kKeptDepth = 300;
  const Json::parser_callback_t shallow = [](int depth, Json::parse_event_t event, Json&) {
    return !((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
             depth > kKeptDepth);
  };
  return Json::parse(text, shallow, false, true);
}

// What every diagnostic must look like.
void CheckDiagnostics(const engine::Content& content, const Mutation& m) {
  bool aboutTheFile = false, onTheChain = false;
  const std::string shown = "content/" + m.file;
  std::map<std::string, Json> parsed;
  for (const engine::Diagnostic& d : content.Problems().All()) {
    if (d.file.starts_with("content/") && !d.path.empty()) {
      const std::string rel = d.file.substr(8);
      auto file = m.files.find(rel);
      if (file != m.files.end()) {
        auto [it, fresh] = parsed.try_emplace(rel);
        if (fresh) it->second = ParseShallow(file->second);
        EXPECT_TRUE(it->second.is_discarded() || Resolves(it->second, d.path)) << m.kind << ": " << d.ToString();
      }
    }
    ASSERT_FALSE(d.file.empty());
    ASSERT_FALSE(d.message.empty());
    ASSERT_TRUE(d.path.empty() || d.path[0] == '/') << d.ToString();
    const std::string line = d.ToString();
    ASSERT_LE(line.size(), 2000u) << line.substr(0, 300);
    for (unsigned char c : line) ASSERT_FALSE(c < 0x20 || c == 0x7f) << line;
    if (d.file == shown) {
      aboutTheFile = true;
      onTheChain = onTheChain || OnOneChain(d.path, m.pointer);
    }
  }
  // A bad value is reported where it is, or on the way to it (the object that lacks a field, the
  // file that no longer parses) — unless its only consequences are in other files.
  if (m.oneValue && aboutTheFile && !onTheChain) {
    std::ostringstream report;
    content.Problems().Print(report);
    ADD_FAILURE() << m.kind << " at " << shown << " " << m.pointer << " is reported elsewhere:\n" << report.str();
  }
}

struct Outcome {
  int failed = 0;
  int built = 0;
};

// Loads `iterations` mutations of `base`; whatever loads is built with `build`.
Outcome Hammer(const Files& base, int iterations, uint32_t seed, const std::function<void(engine::Content&)>& build) {
  Mutator m(seed);
  Outcome out;
  for (int i = 0; i < iterations; ++i) {
    Mutation mutation = m.Next(base);
    SCOPED_TRACE(mutation.kind + " " + mutation.file + " " + mutation.pointer);
    content_test::Probe::Events().clear();
    engine::Content content;
    const bool ok = content.LoadFiles(mutation.files);
    EXPECT_EQ(ok, content.Problems().Empty());
    CheckDiagnostics(content, mutation);
    if (::testing::Test::HasFatalFailure()) return out;
    if (!ok) {
      ++out.failed;
      continue;
    }
    build(content);
    ++out.built;
  }
  return out;
}

engine::EngineOptions Quiet() {
  engine::EngineOptions options;
  options.echoLog = false;
  return options;
}

TEST(ContentRobustness, MutatedTestContentGivesDiagnosticsOrObjects) {
  content_test::RegisterTestTypes();
  Outcome o = Hammer(content_test::BaseFiles(), 2000, 1234u, [](engine::Content& content) {
    engine::Engine engine(Quiet());
    engine.log().AddSink([](engine::LogLevel, std::string_view) {});
    for (const engine::Template* t : content.AllTemplates()) t->Instantiate(engine.scene());
    content.Attach(engine);
    for (int s = 0; s < engine.scenes().SceneCount(); ++s) {
      engine.scenes().LoadImmediately(s);
      engine.Step();
    }
  });
  // The mutations are real: most of them break something.
  EXPECT_GT(o.failed, 2000 / 3);
}

// Builds content the way the game does, then loads every scene of the build list for a few frames.
void BuildGame(engine::Content& content) {
  engine::Engine engine(Quiet());
  engine.log().AddSink([](engine::LogLevel, std::string_view) {});
  game::SetUpEngine(engine, content);
  for (int s = 0; s < engine.scenes().SceneCount(); ++s) {
    engine.scenes().LoadImmediately(s);
    engine.Step(2);
  }
}

// The game's content, built as the game builds it: every scene of the build list, a few frames each.
void HammerGameContent(int iterations, uint32_t seed) {
  tools::RegisterAllTypes();
  std::string dir = engine::FindContentDir();
  ASSERT_FALSE(dir.empty());
  Files files = ReadContentFolder(dir);
  ASSERT_FALSE(files.empty());
  Outcome o = Hammer(files, iterations, seed, BuildGame);
  EXPECT_GT(o.failed, iterations / 3);
  EXPECT_GT(o.built, iterations / 20);
}

TEST(ContentRobustness, MutatedGameContentGivesDiagnosticsOrRuns_A) { HammerGameContent(120, 98765u); }
TEST(ContentRobustness, MutatedGameContentGivesDiagnosticsOrRuns_B) { HammerGameContent(120, 4242u); }
TEST(ContentRobustness, MutatedGameContentGivesDiagnosticsOrRuns_C) { HammerGameContent(120, 31337u); }

// A file thousands of levels deep in every folder, content and asset alike: each is refused with a
// diagnostic naming it, and nothing recurses through the depth on the way (no stack overflow).
TEST(ContentRobustness, DeeplyNestedFilesAreRefusedInEveryFolder) {
  tools::RegisterAllTypes();
  const Files base = ReadContentFolder(engine::FindContentDir());
  constexpr size_t kDepth = 50000;
  std::string arrays = std::string(kDepth, '[') + "1" + std::string(kDepth, ']');
  std::string objects;
  for (size_t i = 0; i < kDepth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(kDepth, '}');
  for (const char* folder : {"records", "templates", "scenes", "models", "sounds", "animators", "glyphs"}) {
    for (const std::string* deep : {&arrays, &objects}) {
      SCOPED_TRACE(std::string(folder) + (deep == &arrays ? " arrays" : " objects"));
      Files files = base;
      const std::string rel = std::string(folder) + "/Deep.json";
      // Beside real members, so that an ordered object grows after the deep one is in.
      files[rel] = "{\"deep\": " + *deep + ", \"b\": 1, \"c\": 2, \"d\": 3}";
      engine::Content content;
      ASSERT_FALSE(content.LoadFiles(files));
      bool named = false;
      for (const engine::Diagnostic& d : content.Problems().All()) named = named || d.file == "content/" + rel;
      EXPECT_TRUE(named) << "no diagnostic names content/" << rel;
    }
  }
}

// Every integer field of the game's content, one at a time, set to the largest int: refused by the
// content check, or loaded and built. Split in parts that run side by side.
void SweepHugeIntegers(int part, int parts) {
  tools::RegisterAllTypes();
  const Files base = ReadContentFolder(engine::FindContentDir());
  struct Field {
    std::string file, pointer, key;
  };
  // One field per folder, owner type and name: the sixteen effects' "maxParticles" fail or pass alike.
  std::vector<Field> fields;
  std::set<std::string> seen;
  for (const auto& [rel, text] : base) {
    const std::string folder = rel.substr(0, rel.find('/'));
    Json doc = Json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) continue;
    std::vector<std::pair<const Json*, std::string>> stack{{&doc, ""}};
    while (!stack.empty()) {
      auto [j, pointer] = stack.back();
      stack.pop_back();
      if (j->is_object()) {
        const auto type = j->find("type");
        const std::string owner = type != j->end() && type->is_string() ? type->get<std::string>() : "";
        for (auto& [key, v] : j->items()) {
          if (v.is_number_integer() && seen.insert(folder + "/" + owner + "/" + key).second) {
            fields.push_back({rel, pointer + PointerStep(key), key});
          }
          stack.push_back({&v, pointer + PointerStep(key)});
        }
      } else if (j->is_array()) {
        for (size_t i = 0; i < j->size(); ++i) stack.push_back({&(*j)[i], pointer + "/" + std::to_string(i)});
      }
    }
  }
  ASSERT_GT(fields.size(), 50u);
  for (size_t i = static_cast<size_t>(part); i < fields.size(); i += static_cast<size_t>(parts)) {
    const Field& f = fields[i];
    SCOPED_TRACE(f.file + " " + f.pointer);
    Mutation m;
    m.files = base;
    m.kind = "largest int";
    m.file = f.file;
    m.pointer = f.pointer;
    m.oneValue = true;
    Json doc = Json::parse(m.files[f.file], nullptr, false, true);
    doc[Json::json_pointer(f.pointer)] = 2147483647;
    m.files[f.file] = doc.dump();
    // Caught so that one run names every field that fails, not just the first.
    try {
      engine::Content content;
      if (!content.LoadFiles(m.files)) {
        CheckDiagnostics(content, m);
        continue;
      }
      // Assets (models, sounds, animators) do all their work as they load.
      if (f.file.starts_with("records/") || f.file.starts_with("scenes/") || f.file.starts_with("templates/")) {
        BuildGame(content);
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << "\"" << f.key << "\" = 2147483647 in content/" << f.file << " " << f.pointer
                    << " passed the content check, then building it threw " << e.what();
    }
  }
}

TEST(ContentRobustness, LargestIntInEachFieldIsRefusedOrRuns_0) { SweepHugeIntegers(0, 3); }
TEST(ContentRobustness, LargestIntInEachFieldIsRefusedOrRuns_1) { SweepHugeIntegers(1, 3); }
TEST(ContentRobustness, LargestIntInEachFieldIsRefusedOrRuns_2) { SweepHugeIntegers(2, 3); }

}  // namespace
