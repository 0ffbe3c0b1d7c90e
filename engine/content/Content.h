#pragma once
// Content: everything under content/, loaded once per run and kept for the whole run — the
// project settings, assets, data records and templates — and the scenes, loaded by the scene
// manager through SceneSourceFor().
//
// Loading runs in three phases over every file: parse each file into typed values (unknown keys,
// wrong types, values out of range), link names into references (records, templates, assets,
// paths inside trees), then run the checks each type declares. Every problem goes into
// Problems(); nothing throws and malformed input never crashes. Scenes are compiled once to check
// them and again, in slices, when they are loaded.
//
//   engine::Content content;
//   if (!content.LoadFolder(engine::FindContentDir())) { content.Problems().Print(std::cerr); return 1; }
//   content.Attach(engine);                 // scene source + engine.GetSystem<ContentSystem>()
//   engine.scenes().LoadImmediately(0);

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/Diagnostics.h"
#include "engine/content/Project.h"
#include "engine/content/Record.h"
#include "engine/content/Template.h"
#include "engine/core/System.h"

namespace engine {

class Engine;
class SceneSource;
struct ContentState;

class Content {
 public:
  Content();
  ~Content();
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  // Reads every file under `dir` (project.json, scenes/, templates/, records/ and the asset
  // kinds' folders) and loads it. False when there were problems.
  bool LoadFolder(const std::string& dir);
  // The same from files in memory: path relative to the content folder ("records/loot.json") → text.
  bool LoadFiles(const std::map<std::string, std::string>& files);

  const Diagnostics& Problems() const;
  bool Ok() const { return Problems().Empty(); }
  const ProjectSettings& Project() const;

  Record* FindRecord(std::string_view name) const;
  template <class T>
  T* FindRecord(std::string_view name) const {
    return dynamic_cast<T*>(FindRecord(name));
  }
  // Every loaded record of type T (or derived), in name order.
  template <class T>
  std::vector<T*> RecordsOf() const {
    std::vector<T*> out;
    for (Record* r : AllRecords()) {
      if (auto* t = dynamic_cast<T*>(r)) out.push_back(t);
    }
    return out;
  }
  std::vector<Record*> AllRecords() const;

  const Template* FindTemplate(std::string_view name) const;
  std::vector<const Template*> AllTemplates() const;

  template <class A>
  const A* FindAsset(std::string_view name) const {
    return static_cast<const A*>(FindAsset(typeid(A), name));
  }
  const void* FindAsset(std::type_index kind, std::string_view name) const;

  // Makes a scene that has a file under scenes/ but is not in the build list (a benchmark scene)
  // loadable in this run: it is appended to the build list the scene manager sees, after the listed
  // scenes, which keep their indexes (the scene count grows, so only runs that want the scene do
  // this). No-op when it is listed already; false when there is no such scene file.
  bool AppendToBuildList(std::string_view sceneName);

  // The scene manager's source for the build list; it refers to this Content, which must outlive it.
  std::unique_ptr<SceneSource> SceneSourceFor();
  // Sets the engine's scene source and adds a ContentSystem so behaviours can reach this Content.
  void Attach(Engine& engine);

 private:
  std::unique_ptr<ContentState> state_;
};

// Lets code that has an Engine reach the loaded content: engine.GetSystem<ContentSystem>()->content().
class ContentSystem : public System {
 public:
  explicit ContentSystem(Content& content) : content_(content) {}
  Content& content() const { return content_; }

 private:
  Content& content_;
};

// The content folder: $DS_CONTENT_DIR when set; else the first "content" folder holding a
// project.json found next to the executable or in one of its parent folders, then the installed
// one (../share/dropstrike/content from the executable's folder), then in the working folder or
// its parents, then the source tree the build came from. Empty when none is found.
std::string FindContentDir();

// Loads the content folder and prints every problem, one per line, then a summary line. Returns
// 0 when there are none, 1 otherwise. Register every module's types first.
int CheckContent(const std::string& dir, std::ostream& out);
// Writes the content format reference (Markdown) generated from the registry.
void DescribeContent(std::ostream& out);

}  // namespace engine
