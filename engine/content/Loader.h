#pragma once
// The content loader's insides: JSON to typed values, object trees, scene compilation.
// Private to engine_content (the only place that includes the JSON library).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/content/TemplateData.h"

namespace engine {

using Json = nlohmann::ordered_json;

struct RecordEntry {
  std::unique_ptr<Record> record;
  const TypeDesc* type = nullptr;
  std::string file;
  std::string pointer;
};

struct ContentState {
  Diagnostics problems;
  ProjectSettings project;
  std::map<std::string, RecordEntry, std::less<>> records;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  // Per asset kind, by name; a null asset is one whose file had problems (already reported).
  std::map<std::type_index, std::map<std::string, std::shared_ptr<const void>, std::less<>>> assets;
  struct SceneFile {
    std::string file;  // as shown
    std::string text;
  };
  std::map<std::string, SceneFile, std::less<>> scenes;
};

// Reads `text` as JSON with // comments. On failure reports "invalid JSON ..." and returns false.
bool ParseJsonText(const std::string& text, const std::string& file, Diagnostics& diag, Json& out);
std::string JoinPointer(const std::string& base, std::string_view key);
std::string JoinPointer(const std::string& base, size_t index);
// "poolSzie" → "poolSize" when close enough, else empty.
std::string Nearest(std::string_view got, const std::vector<std::string>& candidates);
std::string Summary(const Json& j);
// "a Probe", "an Image", "an animator".
std::string WithArticle(std::string_view noun);

// A reference inside a tree, waiting for the whole tree before its path can be resolved.
struct PendingRef {
  int node = -1;
  int component = -1;
  std::vector<FieldStep> steps;
  const ValueOps* ops = nullptr;
  std::string path;
  std::string pointer;
};

// One tree being compiled: a template file (paths relative to its root) or a scene (paths from
// a root object's name).
struct TreeBuild {
  TemplateData& data;
  std::string file;
  bool scene = false;
  std::vector<PendingRef> pending;
};

class Loader {
 public:
  Loader(const Content& content, ContentState& state, Diagnostics& diag) : content_(content), st_(state), diag_(diag) {}

  void Error(const std::string& file, const std::string& pointer, std::string message) {
    diag_.Error(file, pointer, std::move(message));
  }
  Diagnostics& diag() { return diag_; }
  ContentState& state() { return st_; }
  const Content& content() const { return content_; }

  // Values. `object` is the root pointer of `type`; `tree` is null where references are not
  // allowed. Unknown keys are reported, except `reserved` ones and "//" comments.
  struct Where {
    const std::string& file;
    TreeBuild* tree = nullptr;
    int node = -1;
    int component = -1;
    std::vector<FieldStep> steps;
  };
  void ParseFields(const Json& obj, const TypeDesc& type, void* object, Where& w, const std::string& pointer,
                   const std::vector<std::string>& reserved);
  void ParseValue(const Json& j, const ValueOps& ops, const FieldInfo& field, void* dst, Where& w,
                  const std::string& pointer);

  // Trees.
  void CompileTemplate(Template& t, const Json& root);
  // A node (plain or made from a template) under `parent` (-1: a root). Returns its index or -1.
  int CompileNode(TreeBuild& tb, const Json& j, int parent, const std::string& pointer, int depth,
                  const std::string& defaultName);
  void ResolvePending(TreeBuild& tb);
  // Type checks and required fields of the components whose values this tree's file wrote.
  void CheckTree(TreeBuild& tb);
  void RunChecks(const TypeDesc& type, const void* object, const std::string& file, const std::string& pointer);

  // Template sources, for compiling bases on demand during the load.
  std::map<std::string, const Json*, std::less<>> templateJson;

 private:
  void ApplyOverride(TreeBuild& tb, int node, const Json& j, const std::string& pointer, int depth, bool root);
  void ParseNodeProperty(TreeBuild& tb, int node, const std::string& key, const Json& v, const std::string& pointer);
  void ParseComponent(TreeBuild& tb, int node, const Json& j, const std::string& pointer);
  void ParseComponentFields(TreeBuild& tb, int node, int component, const Json& j, const std::string& pointer);
  int FindRelative(const TemplateData& d, int from, std::string_view path) const;
  int FindInScene(const TemplateData& d, std::string_view path) const;
  void ClearRefsUnder(TreeBuild& tb, int node, int component, const std::vector<FieldStep>& steps);
  void ParseRef(const Json& j, const ValueOps& ops, const FieldInfo& field, Where& w, const std::string& pointer);
  void ParseNamed(const Json& j, const ValueOps& ops, const FieldInfo& field, void* dst, Where& w,
                  const std::string& pointer);
  bool IsSet(const FieldInfo& f, const void* object, const TreeBuild* tb, int node, int component) const;

  const Content& content_;
  ContentState& st_;
  Diagnostics& diag_;
  std::vector<const Template*> compiling_;
};

// Compiles a scene file in slices (the scene manager's background preparation).
class SceneCompiler {
 public:
  SceneCompiler(Loader& loader, std::string name, std::string file);
  // Slice 0 parses the text; later slices compile a few objects each. Returns progress in [0, 1].
  float Step(const std::string& text);
  bool Done() const { return stage_ == Stage::Done; }
  TemplateData& Result() { return data_; }

 private:
  enum class Stage { Parse, Objects, Link, Done };
  Loader& loader_;
  TemplateData data_;
  TreeBuild tb_;
  Json root_;
  const Json* objects_ = nullptr;
  size_t next_ = 0;
  Stage stage_ = Stage::Parse;
};

}  // namespace engine
