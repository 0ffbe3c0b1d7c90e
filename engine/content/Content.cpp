// Loading content/: the project, asset files, records, templates and scenes, in three phases
// (parse, link, check), and the scene source the scene manager builds scenes from.

#include "engine/content/Content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/content/Loader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Takes the last path part and drops five characters, the length of ".json":
// "scenes/town/Inn.json" gives "Inn". The folder is lost, so files in different subfolders can
// share a name and the callers check for duplicates. A part of five characters or fewer stays
// whole, so ".json" does not become an empty name.
std::string Stem(const std::string& rel) {
  size_t slash = rel.rfind('/');
  std::string file = slash == std::string::npos ? rel : rel.substr(slash + 1);
  return file.size() > 5 ? file.substr(0, file.size() - 5) : file;
}

// The length test comes first, as the unsigned subtraction would wrap for a string shorter than
// the ending.
bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The slash check keeps "recordsOld/a.json" out of "records". An empty folder matches nothing.
bool Under(const std::string& rel, const std::string& folder) {
  return !folder.empty() && rel.size() > folder.size() + 1 && rel.compare(0, folder.size(), folder) == 0 &&
         rel[folder.size()] == '/';
}

std::string Display(const std::string& rel) { return "content/" + rel; }

std::string Quote(std::string_view s) { return "\"" + std::string(s.substr(0, 60)) + (s.size() > 60 ? "...\"" : "\""); }

// Appends one entry to out for each list item, faulty ones included, so positions in out match
// positions in the JSON. Layers need this, as a layer's position is its bit in the collision
// masks. A value that is not a list leaves out unchanged.
void ParseNameList(const Json& j, const std::string& file, const std::string& pointer, Diagnostics& diag,
                   std::vector<std::string>& out, bool allowEmpty) {
  if (!j.is_array()) {
    diag.Error(file, pointer, "expected a list of names (got " + Summary(j) + ")");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    std::string p = JoinPointer(pointer, i);
    if (!j[i].is_string()) {
      diag.Error(file, p, "expected a name (got " + Summary(j[i]) + ")");
      out.emplace_back();
      continue;
    }
    const std::string& s = j[i].get_ref<const std::string&>();
    if (s.empty() && !allowEmpty) diag.Error(file, p, "expected a name (got an empty string)");
    // Empty names may repeat, since in the layer list each marks an unused slot.
    if (!s.empty() && std::find(out.begin(), out.end(), s) != out.end())
      diag.Error(file, p, "duplicate name " + Quote(s));
    out.push_back(s);
  }
}

// Fills p and carries on after an error where it can, so one load reports many problems. Layers
// must be in p before "collisions" is read, because LayerIndex turns the names there into bit
// numbers.
void ParseProject(const Json& j, const std::string& file, Diagnostics& diag, ProjectSettings& p) {
  if (!j.is_object()) {
    diag.Error(file, "",
               "expected an object {\"scenes\", \"tags\", \"layers\", \"collisions\"} (got " + Summary(j) + ")");
    return;
  }
  static const std::vector<std::string> kKeys = {"scenes", "tags", "layers", "collisions"};
  for (const auto& [key, v] : j.items()) {
    if (key.rfind("//", 0) == 0 || std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end()) continue;
    std::string n = Nearest(key, kKeys);
    diag.Error(file, JoinPointer("", key),
               "unknown key " + Quote(key) + " of the project" + (n.empty() ? "" : " (did you mean \"" + n + "\"?)"));
  }
  if (auto it = j.find("scenes"); it != j.end()) {
    ParseNameList(*it, file, "/scenes", diag, p.scenes, false);
  } else {
    diag.Error(file, "", "missing \"scenes\" (the build list)");
  }
  if (auto it = j.find("tags"); it != j.end()) ParseNameList(*it, file, "/tags", diag, p.tags, false);
  // "Untagged" ends up in the list whatever the file says: ["Enemy"] is reported and becomes
  // ["Untagged", "Enemy"], while a project with no "tags" key gets it without an error.
  if (!p.HasTag("Untagged")) {
    if (j.contains("tags")) diag.Error(file, "/tags", "must include \"Untagged\"");
    p.tags.insert(p.tags.begin(), "Untagged");
  }
  std::vector<std::string> layers;
  if (auto it = j.find("layers"); it != j.end()) ParseNameList(*it, file, "/layers", diag, layers, true);
  if (layers.size() > static_cast<size_t>(ProjectSettings::kMaxLayers)) {
    diag.Error(file, "/layers",
               "takes at most " + std::to_string(ProjectSettings::kMaxLayers) + " layers (got " +
                   std::to_string(layers.size()) + ")");
    // Cut before the copy loop below, which writes p.layers by the same index.
    layers.resize(ProjectSettings::kMaxLayers);
  }
  if (layers.empty()) layers.push_back("Default");
  for (size_t i = 0; i < layers.size(); ++i) p.layers[i] = layers[i];

  auto layerNames = [&] {
    std::vector<std::string> v;
    for (const auto& l : p.layers) {
      if (!l.empty()) v.push_back(l);
    }
    return v;
  };
  auto it = j.find("collisions");
  if (it == j.end()) return;
  if (!it->is_object()) {
    diag.Error(file, "/collisions", "expected an object: layer name → list of layer names (got " + Summary(*it) + ")");
    return;
  }
  for (const auto& [layer, list] : it->items()) {
    if (layer.rfind("//", 0) == 0) continue;
    std::string lp = JoinPointer("/collisions", layer);
    int a = p.LayerIndex(layer);
    if (a < 0) {
      std::string n = Nearest(layer, layerNames());
      diag.Error(file, lp, "unknown layer " + Quote(layer) + (n.empty() ? "" : " (did you mean \"" + n + "\"?)"));
      continue;
    }
    if (!list.is_array()) {
      diag.Error(file, lp, "expected a list of layer names (got " + Summary(list) + ")");
      continue;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      std::string ip = JoinPointer(lp, i);
      if (!list[i].is_string()) {
        diag.Error(file, ip, "expected a layer name or \"*\" (got " + Summary(list[i]) + ")");
        continue;
      }
      const std::string& other = list[i].get_ref<const std::string&>();
      if (other == "*") {
        // "*" pairs layer a with every named layer, itself included.
        for (int b = 0; b < ProjectSettings::kMaxLayers; ++b) {
          if (p.layers[static_cast<size_t>(b)].empty()) continue;
          p.collisionMasks[static_cast<size_t>(a)] |= 1u << b;
          p.collisionMasks[static_cast<size_t>(b)] |= 1u << a;
        }
        continue;
      }
      int b = p.LayerIndex(other);
      if (b < 0) {
        std::string n = Nearest(other, layerNames());
        diag.Error(file, ip, "unknown layer " + Quote(other) + (n.empty() ? "" : " (did you mean \"" + n + "\"?)"));
        continue;
      }
      // Sets the pair in both directions, so naming it under one layer is enough. With a = 2 and b
      // = 3, mask 2 gains 8 and mask 3 gains 4.
      p.collisionMasks[static_cast<size_t>(a)] |= 1u << b;
      p.collisionMasks[static_cast<size_t>(b)] |= 1u << a;
    }
  }
}

// Carries a record between phases: addRecord creates it, phase 2 fills its fields from json and
// phase 3 checks it. Both json and record are borrowed, the first from the parsed documents and
// the second from the state's record table.
struct RecordSource {
  std::string name;
  std::string file;
  std::string pointer;
  const Json* json = nullptr;
  Record* record = nullptr;
  const TypeDesc* type = nullptr;
};

// A scene source over the build list; scenes are compiled in slices by Prepare and built by Build.
class ContentSceneSource : public SceneSource {
 public:
  // Keeps references to the content and its state, not copies, so the source is usable only while
  // both exist. LoadFiles puts a new state object in place of the old.
  ContentSceneSource(Content& content, ContentState& state) : content_(content), st_(state) {}

  int Count() const override { return static_cast<int>(st_.project.scenes.size()); }
  std::string Name(int index) const override {
    if (index < 0 || index >= Count()) return {};
    return st_.project.scenes[static_cast<size_t>(index)];
  }

  // Does at most one compile step per call and returns what it reports, with 1 for finished. A
  // scene with no file gives 1 as well, so a caller waiting for it can move on; Build then logs
  // the error.
  float Prepare(int index) override {
    Prepared* p = Start(index);
    if (!p) return 1.0f;
    if (p->compiler->Done()) return 1.0f;
    return p->compiler->Step(p->text);
  }

  // Works with or without earlier Prepare calls: Start creates the entry if needed and the loop
  // runs the steps still to do. Problems are logged but do not stop the build.
  void Build(Engine& engine, int index) override {
    Prepared* p = Start(index);
    if (!p) {
      engine.log().Error("content: no scene file for \"" + Name(index) + "\" (content/scenes/" + Name(index) +
                         ".json)");
      return;
    }
    while (!p->compiler->Done()) p->compiler->Step(p->text);
    for (const Diagnostic& d : p->diag.All()) engine.log().Error("content: " + d.ToString());
    p->compiler->Result().Build(engine.scene(), nullptr, nullptr, nullptr);
    // Dropped after use, so building the same scene again compiles it afresh from the stored text.
    prepared_.erase(index);
  }

 private:
  // Member order matters: destruction runs in reverse, so the compiler goes before the loader it
  // was given, and the loader before diag.
  struct Prepared {
    Diagnostics diag;
    std::string text;
    std::unique_ptr<Loader> loader;
    std::unique_ptr<SceneCompiler> compiler;
  };

  // Finds or creates the entry for index; null means the name has no scene file. An index out of
  // range gives an empty name, which no loaded scene has.
  Prepared* Start(int index) {
    auto it = prepared_.find(index);
    if (it != prepared_.end()) return &it->second;
    auto scene = st_.scenes.find(Name(index));
    if (scene == st_.scenes.end()) return nullptr;
    // Built in place in the map, whose nodes do not move, because the loader is handed p.diag and
    // the compiler is handed the loader.
    Prepared& p = prepared_[index];
    p.text = scene->second.text;
    p.loader = std::make_unique<Loader>(content_, st_, p.diag);
    p.compiler = std::make_unique<SceneCompiler>(*p.loader, scene->first, scene->second.file);
    return &p;
  }

  Content& content_;
  ContentState& st_;
  std::map<int, Prepared> prepared_;
};

}  // namespace

// Starts with an empty state, so the accessors below can dereference state_ before a load.
Content::Content() : state_(std::make_unique<ContentState>()) {}
Content::~Content() = default;

const Diagnostics& Content::Problems() const { return state_->problems; }
const ProjectSettings& Content::Project() const { return state_->project; }

namespace {

// The root is depth 0, so folders down to depth 32 are read and one at 33 is reported.
constexpr int kMaxFolderDepth = 32;

// Reads a folder tree into files, keyed by the path relative to root, such as
// "records/items.json". A problem with one entry is noted and the walk moves on.
struct FolderWalk {
  fs::path root;           // as given
  fs::path canonicalRoot;  // every file read must resolve inside it
  std::map<std::string, std::string>& files;
  Diagnostics& problems;

  std::string Rel(const fs::path& p) const { return p.lexically_relative(root).generic_string(); }

  void ReadFile(const fs::path& path, const std::string& rel) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    if (!in && !in.eof()) {
      problems.Error(Display(rel), "", "cannot be read");
      return;
    }
    files[rel] = buf.str();
  }

  void Walk(const fs::path& folder, int depth) {
    const std::string folderRel = Rel(folder);
    const std::string shown = folderRel == "." ? "content" : Display(folderRel);
    if (depth > kMaxFolderDepth) {
      problems.Error(shown, "", "folders nested more than " + std::to_string(kMaxFolderDepth) + " deep are not read");
      return;
    }
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
      problems.Error(shown, "", "this folder cannot be read (" + ec.message() + "); its files are missing");
      return;
    }
    for (; it != end; it.increment(ec)) {
      if (ec) break;
      const fs::path& path = it->path();
      const std::string leaf = path.filename().string();
      if (!leaf.empty() && leaf[0] == '.') continue;
      const std::string rel = Rel(path);
      // Kept apart from ec, which belongs to the iteration, so an error on one entry does not end
      // the loop.
      std::error_code sec;
      const fs::file_status link = it->symlink_status(sec);
      if (fs::is_symlink(link)) {
        // A link may point at another file of the content folder, never out of it.
        const fs::path target = fs::canonical(path, sec);
        if (sec) {
          problems.Error(Display(rel), "", "is a link that leads nowhere (" + sec.message() + ")");
          continue;
        }
        // Both paths are canonical, so a first part of ".." means the target lies outside: from
        // /p/content, /p/other/a.json becomes ../other/a.json.
        const fs::path inside = target.lexically_relative(canonicalRoot);
        if (inside.empty() || *inside.begin() == "..") {
          problems.Error(Display(rel), "", "is a link out of the content folder (to " + target.string() + "); refused");
          continue;
        }
        // Refusing folder links also keeps a link to a parent folder from sending the walk round
        // in circles.
        if (fs::is_directory(target, sec)) {
          problems.Error(Display(rel), "", "is a link to a folder; folder links are not followed");
          continue;
        }
      }
      // This status follows links, so an accepted link to a file is read like the file itself.
      // Files with other extensions are passed over without a message.
      const fs::file_status status = it->status(sec);
      if (fs::is_directory(status)) {
        Walk(path, depth + 1);
      } else if (path.extension() == ".json") {
        if (fs::is_regular_file(status)) {
          ReadFile(path, rel);
        } else {
          problems.Error(Display(rel), "", "is not a regular file");
        }
      }
    }
    // A failed increment turns the iterator into the end iterator, so the loop can finish before
    // its own test sees ec.
    if (ec) problems.Error(shown, "", "this folder could not be read to its end (" + ec.message() + ")");
  }
};

}  // namespace

// Read problems go into a separate list, because LoadFiles replaces the state along with its
// problems; they are added afterwards. Files that could be read are still loaded when others
// failed. Without a folder, the old content is dropped and an empty state holding one problem
// takes its place.
bool Content::LoadFolder(const std::string& dir) {
  std::map<std::string, std::string> files;
  Diagnostics readProblems;
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    state_ = std::make_unique<ContentState>();
    state_->problems.Error(dir.empty() ? "content" : dir, "", "no content folder here");
    return false;
  }
  FolderWalk walk{fs::path(dir), fs::canonical(dir, ec), files, readProblems};
  walk.Walk(walk.root, 0);
  bool ok = LoadFiles(files);
  for (const Diagnostic& d : readProblems.All()) state_->problems.Error(d.file, d.path, d.message);
  return ok && readProblems.Empty();
}

// Builds a new state from texts keyed by relative path and returns true if no problem was found.
// On false the state still holds whatever did load. Pointers and references into the previous
// state are invalid from here on.
bool Content::LoadFiles(const std::map<std::string, std::string>& files) {
  state_ = std::make_unique<ContentState>();
  ContentState& st = *state_;
  Diagnostics& diag = st.problems;
  Types().Validate(diag);
  Loader loader(*this, st, diag);
  try {
    // Phase 1: parse every file; collect the names of records, templates and scenes.
    std::map<std::string, Json> parsed;
    std::vector<const AssetKindDesc*> kinds = Types().AssetKinds();
    std::vector<std::string> recordFiles, templateFiles;
    // Returns the address of the value stored in parsed, or null if the text does not parse. Map
    // nodes do not move, so the pointers kept in records and loader.templateJson hold until parsed
    // ends with the try block.
    auto parse = [&](const std::string& rel) -> const Json* {
      Json j;
      if (!ParseJsonText(files.at(rel), Display(rel), diag, j)) return nullptr;
      return &(parsed[rel] = std::move(j));
    };
    auto project = files.find("project.json");
    if (project == files.end()) {
      diag.Error("content/project.json", "", "missing (the build list of scenes, the tags and the layers)");
    } else if (const Json* j = parse("project.json")) {
      ParseProject(*j, Display("project.json"), diag, st.project);
    }
    // These fallbacks also cover a project.json that is missing or does not parse, and a first
    // layer with an empty name.
    if (st.project.tags.empty()) st.project.tags.push_back("Untagged");
    if (st.project.layers[0].empty()) st.project.layers[0] = "Default";

    // The map yields files in path order, so of two with the same name the first is kept and the
    // second reported.
    for (const auto& [rel, text] : files) {
      if (rel == "project.json" || !EndsWith(rel, ".json")) continue;
      if (Under(rel, "records")) {
        recordFiles.push_back(rel);
      } else if (Under(rel, "templates")) {
        templateFiles.push_back(rel);
      } else if (Under(rel, "scenes")) {
        std::string name = Stem(rel);
        auto [it, fresh] = st.scenes.try_emplace(name, ContentState::SceneFile{Display(rel), text});
        if (!fresh)
          diag.Error(Display(rel), "", "a second scene named " + Quote(name) + " (also " + it->second.file + ")");
      } else {
        const AssetKindDesc* kind = nullptr;
        for (const AssetKindDesc* k : kinds) {
          // There is no break, so if several kinds match, the last one in the list is used.
          if (Under(rel, k->folder)) kind = k;
        }
        if (!kind) {
          diag.Error(Display(rel), "", "no loader reads this folder (is the module that owns it registered?)");
          continue;
        }
        if (!kind->load) continue;
        AssetFile f{Display(rel), Stem(rel), text};
        std::shared_ptr<const void> asset;
        try {
          asset = kind->load(f, diag);
        } catch (const std::exception& e) {
          diag.Error(f.path, "", kind->name + " loader failed: " + e.what());
        }
        auto& byName = st.assets[kind->type];
        if (byName.count(f.name)) {
          diag.Error(f.path, "", "a second " + kind->name + " named " + Quote(f.name));
        } else {
          // Stored even when the loader threw or gave null: the name then counts as taken, and
          // FindAsset returns null for it without trying a built-in.
          byName[f.name] = std::move(asset);
        }
      }
    }

    std::vector<RecordSource> records;
    std::map<std::string, std::string> recordWhere;
    // Checks a record's type and name, creates the record with its fields still unread and queues
    // it for phase 2. The name passed in is a default that "name" in the JSON overrides:
    // records/Sword.json holds "Sword" unless it says otherwise, while list items come with "" and
    // must name themselves. An early return registers nothing.
    auto addRecord = [&](const Json& j, const std::string& file, const std::string& pointer, std::string name) {
      if (!j.is_object()) {
        diag.Error(file, pointer, "expected a record object {\"type\": ...} (got " + Summary(j) + ")");
        return;
      }
      auto t = j.find("type");
      if (t == j.end() || !t->is_string()) {
        diag.Error(file, t == j.end() ? pointer : JoinPointer(pointer, "type"),
                   t == j.end() ? "missing \"type\" (the record's type name)"
                                : "expected a record type name (got " + Summary(*t) + ")");
        return;
      }
      if (auto n = j.find("name"); n != j.end()) {
        if (n->is_string() && !n->get_ref<const std::string&>().empty()) {
          name = n->get<std::string>();
        } else {
          diag.Error(file, JoinPointer(pointer, "name"), "expected a record name (got " + Summary(*n) + ")");
          return;
        }
      } else if (name.empty()) {
        diag.Error(file, pointer, "missing \"name\" (each record in a list has a name)");
        return;
      }
      const std::string& typeName = t->get_ref<const std::string&>();
      const TypeDesc* type = Types().FindRecord(typeName);
      if (!type) {
        std::vector<std::string> names;
        for (const TypeDesc* d : Types().Records()) names.push_back(d->name);
        std::string n = Nearest(typeName, names);
        diag.Error(file, JoinPointer(pointer, "type"),
                   "unknown record type " + Quote(typeName) + (n.empty() ? "" : " (did you mean \"" + n + "\"?)"));
        return;
      }
      // Names must be unique across all record types, since the table is keyed by name alone.
      if (auto w = recordWhere.find(name); w != recordWhere.end()) {
        diag.Error(file, pointer, "a second record named " + Quote(name) + " (also " + w->second + ")");
        return;
      }
      recordWhere[name] = file + (pointer.empty() ? "" : " " + pointer);
      RecordEntry e;
      e.record.reset(type->createRecord());
      e.record->SetName(name);
      e.type = type;
      e.file = file;
      e.pointer = pointer;
      // The record stays at this address when its owning pointer moves into the table.
      Record* raw = e.record.get();
      st.records[name] = std::move(e);
      records.push_back({name, file, pointer, &j, raw, type});
    };
    for (const std::string& rel : recordFiles) {
      const Json* j = parse(rel);
      if (!j) continue;
      std::string file = Display(rel);
      // A file is a list when it has "records" and no "type". With a "type" it is a single record,
      // which may have a field called "records".
      if (j->is_object() && j->contains("records") && !j->contains("type")) {
        const Json& list = (*j)["records"];
        for (const auto& [key, v] : j->items()) {
          if (key != "records" && key.rfind("//", 0) != 0) {
            diag.Error(file, JoinPointer("", key), "unknown key " + Quote(key) + " beside \"records\"");
          }
        }
        if (!list.is_array()) {
          diag.Error(file, "/records", "expected a list of records (got " + Summary(list) + ")");
          continue;
        }
        for (size_t i = 0; i < list.size(); ++i) addRecord(list[i], file, JoinPointer("/records", i), "");
      } else {
        addRecord(*j, file, "", Stem(rel));
      }
    }
    for (const std::string& rel : templateFiles) {
      const Json* j = parse(rel);
      std::string name = Stem(rel);
      if (st.templates.count(name)) {
        diag.Error(Display(rel), "",
                   "a second template named " + Quote(name) + " (also " + st.templates[name]->File() + ")");
        continue;
      }
      auto data = std::make_unique<TemplateData>();
      data->name = name;
      data->file = Display(rel);
      st.templates[name] = std::make_unique<Template>(std::move(data));
      if (j) {
        loader.templateJson[name] = j;
      } else {
        // A template whose file does not parse stays registered, so its name can still be found;
        // it is marked compiled because there is no JSON to compile.
        const_cast<TemplateData&>(st.templates[name]->Data()).compiled = true;
      }
    }

    // Phase 2: typed values and links — records, then templates (bases on demand), then scenes.
    for (RecordSource& r : records) {
      // The records and templates are all registered by now, so a field can refer to one that
      // comes later, or two can refer to each other.
      Loader::Where w{r.file};
      loader.ParseFields(*r.json, *r.type, r.record, w, r.pointer, {"type", "name"});
    }
    for (auto& [name, t] : st.templates) {
      auto src = loader.templateJson.find(name);
      if (src != loader.templateJson.end()) loader.CompileTemplate(*t, *src->second);
    }
    for (size_t i = 0; i < st.project.scenes.size(); ++i) {
      const std::string& name = st.project.scenes[i];
      if (!name.empty() && !st.scenes.count(name)) {
        diag.Error("content/project.json", JoinPointer("/scenes", i),
                   "no scene file for " + Quote(name) + " (expected content/scenes/" + name + ".json)");
      }
    }
    // A trial compile of each scene, in the build list or not, to collect its problems. The result
    // is thrown away; ContentSceneSource compiles again when the scene is wanted.
    for (auto& [name, scene] : st.scenes) {
      SceneCompiler compiler(loader, name, scene.file);
      while (!compiler.Done()) compiler.Step(scene.text);
    }

    // Phase 3: the checks each type declares, now that every reference is linked.
    for (RecordSource& r : records) {
      // A required field counts as unset when its reference is null, its string is empty or its
      // list has no items. Other kinds pass, as no value of theirs is taken to mean unset.
      for (const FieldInfo& f : r.type->fields) {
        if (!f.required) continue;
        const void* v = f.Address(static_cast<const void*>(r.record));
        bool set = true;
        switch (f.ops->kind) {
          case FieldKind::RecordRef:
          case FieldKind::TemplateRef:
          case FieldKind::AssetRef: set = f.ops->getPtr(v) != nullptr; break;
          case FieldKind::String: set = !static_cast<const std::string*>(v)->empty(); break;
          case FieldKind::List: set = f.ops->size(v) > 0; break;
          default: break;
        }
        if (!set) diag.Error(r.file, r.pointer, r.type->name + " " + Quote(r.name) + " needs \"" + f.name + "\"");
      }
      loader.RunChecks(*r.type, static_cast<const Record*>(r.record), r.file, r.pointer);
    }
    for (auto& [name, t] : st.templates) {
      TreeBuild tb{const_cast<TemplateData&>(t->Data()), t->File(), false, {}};
      loader.CheckTree(tb);
    }
  } catch (const std::exception& e) {
    // An exception ends loading part-way but becomes a problem, so the result is false and what
    // was loaded before it stays.
    diag.Error("content", "", std::string("loading stopped: ") + e.what());
  }
  return diag.Empty();
}

// The state owns the record, so the pointer lasts until the next load.
Record* Content::FindRecord(std::string_view name) const {
  auto it = state_->records.find(name);
  return it == state_->records.end() ? nullptr : it->second.record.get();
}

std::vector<Record*> Content::AllRecords() const {
  std::vector<Record*> out;
  for (auto& [n, e] : state_->records) out.push_back(e.record.get());
  return out;
}

const Template* Content::FindTemplate(std::string_view name) const {
  auto it = state_->templates.find(name);
  return it == state_->templates.end() ? nullptr : it->second.get();
}

std::vector<const Template*> Content::AllTemplates() const {
  std::vector<const Template*> out;
  for (auto& [n, t] : state_->templates) out.push_back(t.get());
  return out;
}

// Loaded files are tried first, so a file can take the place of a built-in asset of the same name.
const void* Content::FindAsset(std::type_index kind, std::string_view name) const {
  auto k = state_->assets.find(kind);
  if (k != state_->assets.end()) {
    auto it = k->second.find(name);
    if (it != k->second.end()) return it->second.get();
  }
  if (const AssetKindDesc* d = Types().FindAssetKind(kind); d && d->builtin) return d->builtin(name);
  return nullptr;
}

// True means the scene is in the build list, whether added now or earlier; false means it has no
// scene file. Adding at the end keeps the other indices, which the scene source uses as keys.
bool Content::AppendToBuildList(std::string_view sceneName) {
  if (state_->scenes.find(sceneName) == state_->scenes.end()) return false;
  if (state_->project.SceneIndex(sceneName) < 0) state_->project.scenes.emplace_back(sceneName);
  return true;
}

std::unique_ptr<SceneSource> Content::SceneSourceFor() { return std::make_unique<ContentSceneSource>(*this, *state_); }

// The scene source refers to this Content, so the Content must live as long as the engine uses it.
void Content::Attach(Engine& engine) {
  engine.scenes().SetSource(SceneSourceFor());
  engine.AddSystem<ContentSystem>(*this);
}

// Tries the environment variable, the folders above the executable, the installed place, the
// folders above the working directory and the source tree, in that order, and returns an empty
// string if none fits. The variable is returned as given, without a look for project.json, which
// the other candidates must contain.
std::string FindContentDir() {
  if (const char* env = std::getenv("DS_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  auto isContent = [&](const fs::path& dir) { return fs::is_regular_file(dir / "project.json", ec); };
  // Climbs towards the root: from /w/build/bin it tries /w/build/bin/content, /w/build/content,
  // /w/content and /content. The root is its own parent, hence the extra test that ends the loop.
  auto probe = [&](fs::path start) -> std::string {
    for (fs::path p = start; !p.empty(); p = p.parent_path()) {
      if (isContent(p / "content")) return (p / "content").string();
      if (p == p.parent_path()) break;
    }
    return {};
  };
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // A binary in the source tree's build folder, then an installed one (content under share/).
    if (std::string found = probe(exe.parent_path()); !found.empty()) return found;
#ifdef DS_CONTENT_FROM_BINDIR
    const fs::path installed = (exe.parent_path() / DS_CONTENT_FROM_BINDIR).lexically_normal();
    if (isContent(installed)) return installed.string();
#endif
  }
  fs::path cwd = fs::current_path(ec);
  if (!ec) {
    if (std::string found = probe(cwd); !found.empty()) return found;
  }
#ifdef DS_SOURCE_CONTENT_DIR
  // A build folder outside the source tree: the source tree it was built from.
  if (isContent(DS_SOURCE_CONTENT_DIR)) return DS_SOURCE_CONTENT_DIR;
#endif
  return {};
}

// Returns 0 when the content has no problems and 1 otherwise, which suits a process exit code.
// LoadFolder's result is not needed, since its failures, read errors included, are also in
// Problems().
int CheckContent(const std::string& dir, std::ostream& out) {
  if (dir.empty()) {
    out << "content check: no content folder found (set DS_CONTENT_DIR or run from the project folder)\n";
    return 1;
  }
  Content content;
  content.LoadFolder(dir);
  content.Problems().Print(out);
  if (content.Ok()) {
    out << "content check: ok (" << content.Project().scenes.size() << " scenes, " << content.AllTemplates().size()
        << " templates, " << content.AllRecords().size() << " records)\n";
    return 0;
  }
  out << "content check: " << content.Problems().Count() << (content.Problems().Count() == 1 ? " problem" : " problems")
      << "\n";
  return 1;
}

}  // namespace engine
