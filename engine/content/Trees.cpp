// Object trees from JSON: plain nodes, nodes made from templates with overrides, references by
// path inside the tree, and the scene compiler that does this in slices.

#include <algorithm>
#include <exception>

#include "engine/content/Loader.h"

namespace engine {

namespace {

// The test is depth > 64, so a root at depth 0 and 64 levels below it are accepted.
// CompileTemplate starts again at 0, so the levels inside a template do not count towards the file
// that uses it.
constexpr int kMaxDepth = 64;

// CompileNode and ApplyOverride handle "components" and "children" before they look here, so those
// two never reach ParseNodeProperty.
const std::vector<std::string> kNodeKeys = {"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
// Also the source of spelling suggestions for plain nodes, so a misspelt "template" or
// "addChildren" gets a useful hint there too.
const std::vector<std::string> kInstanceKeys = {"template",   "name",     "tag",           "layer",
                                                "active",     "position", "rotation",      "scale",
                                                "components", "children", "addComponents", "addChildren"};

// Keeps a message short and on one line: text is cut after 60 bytes and control characters become
// '?'. The cast to unsigned char matters where char is signed, since bytes from 0x80 up would
// otherwise count as below 0x20.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char ch : s.substr(0, 60)) out += (static_cast<unsigned char>(ch) < 0x20) ? '?' : ch;
  if (s.size() > 60) out += "...";
  return out + "\"";
}

std::string DidYouMean(std::string_view got, const std::vector<std::string>& candidates) {
  std::string n = Nearest(got, candidates);
  return n.empty() ? std::string() : " (did you mean \"" + n + "\"?)";
}

std::string Names(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size() && i < 12; ++i) s += (i ? ", " : "") + names[i];
  if (names.size() > 12) s += ", ...";
  return s;
}

// An empty prefix matches all steps, which selects everything in a component.
bool StartsWith(const std::vector<FieldStep>& steps, const std::vector<FieldStep>& prefix) {
  return steps.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), steps.begin());
}

// Climbs from the node to its root, putting each name in front, so the result starts with the
// root's name, as in "Player/arm/hand".
std::string ObjectPath(const TemplateData& d, int node) {
  std::string path;
  for (int n = node; n >= 0; n = d.nodes[static_cast<size_t>(n)].parent) {
    path = d.nodes[static_cast<size_t>(n)].name + (path.empty() ? "" : "/" + path);
  }
  return path;
}

// Prefers the name content uses for the type and falls back to the C++ class name for types that
// are not registered.
std::string TypeNameOf(const ValueOps& ops) {
  if (const TypeDesc* t = Types().Find(ops.target)) return t->name;
  return CppName(ops.target);
}

}  // namespace

// Removes references at `steps` and anything below: clearing {slots} also drops {slots}, {index
// 2}, {target}. Both lists must be searched, because references inherited through AppendTree are
// already bindings while those read from this file are still pending. One left behind would be
// bound by Build over the newer value.
void Loader::ClearRefsUnder(TreeBuild& tb, int node, int component, const std::vector<FieldStep>& steps) {
  std::erase_if(tb.data.bindings, [&](const RefBinding& b) {
    return b.node == node && b.component == component && StartsWith(b.steps, steps);
  });
  std::erase_if(tb.pending, [&](const PendingRef& p) {
    return p.node == node && p.component == component && StartsWith(p.steps, steps);
  });
}

// Goes down by child name only; ".." has no special meaning. An empty path or "." gives `from`
// itself, and -1 means some part was not found.
int Loader::FindRelative(const TemplateData& d, int from, std::string_view path) const {
  if (path == "." || path.empty()) return from;
  int node = from;
  while (!path.empty() && node >= 0) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    int next = -1;
    for (int c : d.nodes[static_cast<size_t>(node)].children) {
      if (d.nodes[static_cast<size_t>(c)].name == part) {
        next = c;
        break;
      }
    }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node;
}

// The first part picks a root and the rest is searched below it. The first root with that name
// decides the result: if the rest is not found there, a later root with the same name is not
// tried.
int Loader::FindInScene(const TemplateData& d, std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (int r : d.roots) {
    if (d.nodes[static_cast<size_t>(r)].name != first) continue;
    if (slash == std::string_view::npos) return r;
    return FindRelative(d, r, path.substr(slash + 1));
  }
  return -1;
}

// Does its work once per template. `compiled` is set even after errors, so problems are reported a
// single time and users of a broken template see whatever nodes it got.
void Loader::CompileTemplate(Template& t, const Json& root) {
  TemplateData& d = const_cast<TemplateData&>(t.Data());
  if (d.compiled) return;
  // Stays on the list while its nodes are compiled, so that CompileNode can recognise a template
  // that leads back to itself.
  compiling_.push_back(&t);
  TreeBuild tb{d, d.file, false, {}};
  CompileNode(tb, root, -1, "", 0, d.name);
  // References are bound here in the template's own node numbers; AppendTree later shifts the
  // finished bindings into each tree that uses it.
  ResolvePending(tb);
  d.compiled = true;
  compiling_.pop_back();
}

// Returns the new node's index, or -1 with nothing added, since each failure returns before a node
// is appended. Nodes are reached by index throughout: the recursion grows d.nodes, which would
// leave a held NodeData reference dangling.
int Loader::CompileNode(TreeBuild& tb, const Json& j, int parent, const std::string& pointer, int depth,
                        const std::string& defaultName) {
  TemplateData& d = tb.data;
  if (depth > kMaxDepth) {
    Error(tb.file, pointer, "objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return -1;
  }
  if (!j.is_object()) {
    Error(tb.file, pointer, "expected an object (got " + Summary(j) + ")");
    return -1;
  }

  if (j.contains("template")) {
    const Json& tj = j["template"];
    std::string tp = JoinPointer(pointer, "template");
    if (!tj.is_string()) {
      Error(tb.file, tp, "expected a template name (got " + Summary(tj) + ")");
      return -1;
    }
    const std::string& name = tj.get_ref<const std::string&>();
    auto it = st_.templates.find(name);
    if (it == st_.templates.end()) {
      std::vector<std::string> names;
      for (auto& [n, t] : st_.templates) names.push_back(n);
      Error(tb.file, tp, "no template named " + Quote(name) + DidYouMean(name, names));
      return -1;
    }
    Template& base = *it->second;
    // Must come before the `compiled` test. If A is made from B and B from A, both are on the list
    // and still not compiled when B names A, so going on would recurse without end.
    if (std::find(compiling_.begin(), compiling_.end(), &base) != compiling_.end()) {
      Error(tb.file, tp, "template " + Quote(name) + " is made from itself");
      return -1;
    }
    // Compiling the base on demand makes the order in which templates are loaded irrelevant.
    if (!base.Data().compiled) {
      auto src = templateJson.find(name);
      if (src != templateJson.end()) CompileTemplate(base, *src->second);
    }
    if (base.Data().roots.empty()) return -1;  // its own problems are reported at its file
    // Taken before the append: the base's root is its node 0, so it lands exactly at this index.
    int index = static_cast<int>(d.nodes.size());
    AppendTree(d, base.Data(), parent);
    // A template made from another gets its own name here instead of the base's. Children and
    // scene objects pass an empty default and keep the base's name. Overrides run afterwards, so a
    // written "name" wins in both cases.
    if (!defaultName.empty()) d.nodes[static_cast<size_t>(index)].name = defaultName;
    ApplyOverride(tb, index, j, pointer, depth, true);
    return index;
  }

  int index = static_cast<int>(d.nodes.size());
  d.nodes.emplace_back();
  d.nodes.back().parent = parent;
  if (parent >= 0) {
    d.nodes[static_cast<size_t>(parent)].children.push_back(index);
  } else {
    d.roots.push_back(index);
  }
  d.nodes[static_cast<size_t>(index)].name = defaultName;
  if (!j.contains("name") && defaultName.empty()) {
    Error(tb.file, pointer, "missing \"name\" (every object has a name)");
    // The placeholder lets the rest of the object be compiled and its other mistakes be reported
    // in the same run.
    d.nodes[static_cast<size_t>(index)].name = "Object";
  }

  for (const auto& [key, v] : j.items()) {
    // Keys that begin with "//" are comments in content files and are skipped without a message.
    if (key.rfind("//", 0) == 0) continue;
    std::string p = JoinPointer(pointer, key);
    if (key == "components") {
      if (!v.is_array()) {
        Error(tb.file, p, "expected a list of components (got " + Summary(v) + ")");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) ParseComponent(tb, index, v[i], JoinPointer(p, i));
    } else if (key == "children") {
      if (!v.is_array()) {
        Error(tb.file, p, "expected a list of objects (got " + Summary(v) + ")");
        continue;
      }
      // The empty default name obliges a plain child to have its own "name". A child that fails
      // adds no node, and its siblings are still compiled.
      for (size_t i = 0; i < v.size(); ++i) CompileNode(tb, v[i], index, JoinPointer(p, i), depth + 1, "");
    } else if (key == "addComponents" || key == "addChildren") {
      Error(tb.file, p,
            "\"" + key + "\" belongs to objects made from a template; list them in \"" +
                (key == "addComponents" ? "components" : "children") + "\"");
    } else if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) != kNodeKeys.end()) {
      ParseNodeProperty(tb, index, key, v, p);
    } else {
      Error(tb.file, p, "unknown key " + Quote(key) + " of an object" + DidYouMean(key, kInstanceKeys));
    }
  }
  return index;
}

// Edits nodes that AppendTree has already copied into this tree, so the base template stays as it
// was. `root` is true for the instance node itself, where "template" is the key that created it;
// on a child reached by path that key is reported as unknown.
void Loader::ApplyOverride(TreeBuild& tb, int node, const Json& j, const std::string& pointer, int depth, bool root) {
  TemplateData& d = tb.data;
  if (depth > kMaxDepth) {
    Error(tb.file, pointer, "overrides nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return;
  }
  if (!j.is_object()) {
    Error(tb.file, pointer, "expected an object of overrides (got " + Summary(j) + ")");
    return;
  }
  for (const auto& [key, v] : j.items()) {
    if (key.rfind("//", 0) == 0) continue;
    if (key == "template" && root) continue;
    std::string p = JoinPointer(pointer, key);
    if (key == "components") {
      if (!v.is_object()) {
        Error(tb.file, p,
              "expected an object of overrides keyed by component type (got " + Summary(v) +
                  "); add components with \"addComponents\"");
        continue;
      }
      for (const auto& [ckey, cv] : v.items()) {
        if (ckey.rfind("//", 0) == 0) continue;
        std::string cp = JoinPointer(p, ckey);
        // "Type" is the first component of that type on the object, "Type[1]" the second.
        std::string typeName = ckey;
        size_t nth = 0;
        size_t bracket = ckey.find('[');
        // For "Gun[1]" the bracket is at 3 and the length is 6, so the type is "Gun" and the
        // digits are the 6 - 3 - 2 = 1 character between the brackets.
        if (bracket != std::string::npos && ckey.back() == ']') {
          typeName = ckey.substr(0, bracket);
          std::string digits = ckey.substr(bracket + 1, ckey.size() - bracket - 2);
          // At most three digits are let through, so std::stoi sees 999 at the highest and cannot
          // throw.
          if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) {
            Error(tb.file, cp, "expected \"Type\" or \"Type[n]\" (got " + Quote(ckey) + ")");
            continue;
          }
          nth = static_cast<size_t>(std::stoi(digits));
        }
        int found = -1;
        size_t seen = 0;
        const auto& comps = d.nodes[static_cast<size_t>(node)].components;
        for (size_t i = 0; i < comps.size(); ++i) {
          // `seen` advances only on a name match, because && skips the right side otherwise. For
          // "Gun[1]" the first Gun compares 0 with 1 and the second 1 with 1.
          if (comps[i].type->name == typeName && seen++ == nth) {
            found = static_cast<int>(i);
            break;
          }
        }
        if (found < 0) {
          std::vector<std::string> have;
          for (const auto& c : comps) have.push_back(c.type->name);
          Error(tb.file, cp,
                "no component " + Quote(ckey) + " on " + Quote(d.nodes[static_cast<size_t>(node)].name) +
                    (have.empty() ? " (it has none)" : " (it has " + Names(have) + ")") + DidYouMean(typeName, have));
          continue;
        }
        // Goes through the same function as a new component, which also records this file as the
        // last writer of the component's values.
        ParseComponentFields(tb, node, found, cv, cp);
      }
    } else if (key == "children") {
      if (!v.is_object()) {
        Error(tb.file, p,
              "expected an object of overrides keyed by child path (got " + Summary(v) +
                  "); add children with \"addChildren\"");
        continue;
      }
      for (const auto& [path, cv] : v.items()) {
        if (path.rfind("//", 0) == 0) continue;
        std::string cp = JoinPointer(p, path);
        // FindRelative would return the node itself for an empty path or ".". Both are refused
        // here, since overrides of the node belong directly in its own object.
        int target = path.empty() || path == "." ? -1 : FindRelative(d, node, path);
        if (target < 0) {
          std::vector<std::string> have;
          for (int c : d.nodes[static_cast<size_t>(node)].children)
            have.push_back(d.nodes[static_cast<size_t>(c)].name);
          Error(tb.file, cp,
                "no child " + Quote(path) + " under " + Quote(d.nodes[static_cast<size_t>(node)].name) +
                    (have.empty() ? " (it has none)" : " (children: " + Names(have) + ")"));
          continue;
        }
        // The path may span several levels, such as "arm/hand", yet adds one to the depth: the
        // limit counts nested override objects.
        ApplyOverride(tb, target, cv, cp, depth + 1, false);
      }
    } else if (key == "addComponents") {
      if (!v.is_array()) {
        Error(tb.file, p, "expected a list of components (got " + Summary(v) + ")");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) ParseComponent(tb, node, v[i], JoinPointer(p, i));
    } else if (key == "addChildren") {
      if (!v.is_array()) {
        Error(tb.file, p, "expected a list of objects (got " + Summary(v) + ")");
        continue;
      }
      // Added children follow the inherited ones in the child list. CompileNode may move d.nodes,
      // so the node is passed by index.
      for (size_t i = 0; i < v.size(); ++i) CompileNode(tb, v[i], node, JoinPointer(p, i), depth + 1, "");
    } else if (key == "name") {
      if (!v.is_string()) {
        Error(tb.file, p, "expected a string (got " + Summary(v) + ")");
        continue;
      }
      d.nodes[static_cast<size_t>(node)].name = v.get<std::string>();
    } else if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) != kNodeKeys.end()) {
      ParseNodeProperty(tb, node, key, v, p);
    } else {
      Error(tb.file, p,
            "unknown key " + Quote(key) + " of an object made from a template" + DidYouMean(key, kInstanceKeys));
    }
  }
}

// A value of the wrong kind or an unknown name is reported and leaves the node's old value in
// place, be it the default or one inherited from a template.
void Loader::ParseNodeProperty(TreeBuild& tb, int node, const std::string& key, const Json& v, const std::string& p) {
  NodeData& n = tb.data.nodes[static_cast<size_t>(node)];
  // Collects the numbers in `f` first, so one bad element leaves `out` unchanged instead of half
  // written. The result tells the rotation case whether it may convert.
  auto vec3 = [&](Vec3& out) {
    bool ok = v.is_array() && v.size() == 3;
    float f[3] = {0, 0, 0};
    for (size_t i = 0; ok && i < 3; ++i) {
      // Compared as double before narrowing: the 1e30 bound is well below the largest float, so
      // the conversion cannot overflow to infinity.
      ok = v[i].is_number() && std::isfinite(v[i].get<double>()) && std::fabs(v[i].get<double>()) < 1e30;
      if (ok) f[i] = v[i].get<float>();
    }
    if (!ok) {
      Error(tb.file, p, "expected [x, y, z] (got " + Summary(v) + ")");
      return false;
    }
    out = Vec3(f[0], f[1], f[2]);
    return true;
  };
  if (key == "name") {
    if (!v.is_string()) {
      Error(tb.file, p, "expected a string (got " + Summary(v) + ")");
      return;
    }
    n.name = v.get<std::string>();
  } else if (key == "tag") {
    if (!v.is_string()) {
      Error(tb.file, p, "expected a tag name (got " + Summary(v) + ")");
      return;
    }
    const std::string& t = v.get_ref<const std::string&>();
    if (!st_.project.HasTag(t)) {
      Error(tb.file, p, "unknown tag " + Quote(t) + DidYouMean(t, st_.project.tags));
      return;
    }
    n.tag = t;
  } else if (key == "layer") {
    if (!v.is_string()) {
      Error(tb.file, p, "expected a layer name (got " + Summary(v) + ")");
      return;
    }
    const std::string& l = v.get_ref<const std::string&>();
    int index = st_.project.LayerIndex(l);
    if (index < 0) {
      std::vector<std::string> names;
      for (const std::string& s : st_.project.layers) {
        // Unnamed layer slots are left out of the suggestions.
        if (!s.empty()) names.push_back(s);
      }
      Error(tb.file, p, "unknown layer " + Quote(l) + DidYouMean(l, names));
      return;
    }
    n.layer = index;
  } else if (key == "active") {
    if (!v.is_boolean()) {
      Error(tb.file, p, "expected true or false (got " + Summary(v) + ")");
      return;
    }
    n.active = v.get<bool>();
  } else if (key == "position") {
    vec3(n.position);
  } else if (key == "scale") {
    vec3(n.scale);
  } else if (key == "rotation") {
    Vec3 e;
    // Content writes rotation as three Euler angles, while the node stores a quaternion.
    if (vec3(e)) n.rotation = Euler(e);
  }
}

void Loader::ParseComponent(TreeBuild& tb, int node, const Json& j, const std::string& pointer) {
  if (!j.is_object()) {
    Error(tb.file, pointer, "expected a component object {\"type\": ...} (got " + Summary(j) + ")");
    return;
  }
  auto it = j.find("type");
  if (it == j.end()) {
    Error(tb.file, pointer, "missing \"type\" (the component's type name)");
    return;
  }
  std::string tp = JoinPointer(pointer, "type");
  if (!it->is_string()) {
    Error(tb.file, tp, "expected a component type name (got " + Summary(*it) + ")");
    return;
  }
  const std::string& name = it->get_ref<const std::string&>();
  const TypeDesc* type = Types().FindComponent(name);
  if (!type) {
    std::vector<std::string> names;
    for (const TypeDesc* t : Types().Components()) names.push_back(t->name);
    Error(tb.file, tp, "unknown component type " + Quote(name) + DidYouMean(name, names));
    return;
  }
  // A type can be registered and still lack a factory, when it is abstract or has no default
  // constructor.
  if (!type->createComponent) {
    Error(tb.file, tp, "component type " + Quote(name) + " cannot be made from content (no default constructor)");
    return;
  }
  ComponentProto cp;
  cp.type = type;
  cp.proto.reset(type->createComponent());
  auto& comps = tb.data.nodes[static_cast<size_t>(node)].components;
  // The prototype must be in the node before its fields are parsed, because ParseComponentFields
  // looks it up by index. It stays there with its constructor values if a field turns out to be
  // wrong.
  comps.push_back(std::move(cp));
  ParseComponentFields(tb, node, static_cast<int>(comps.size()) - 1, j, pointer);
}

// Serves both new components and overrides of inherited ones. A value that is not an object
// returns early, and the component is then not marked as written here.
void Loader::ParseComponentFields(TreeBuild& tb, int node, int component, const Json& j, const std::string& pointer) {
  ComponentProto& cp = tb.data.nodes[static_cast<size_t>(node)].components[static_cast<size_t>(component)];
  if (!j.is_object()) {
    Error(tb.file, pointer, "expected an object of " + cp.type->name + " fields (got " + Summary(j) + ")");
    return;
  }
  if (auto e = j.find("enabled"); e != j.end()) {
    if (e->is_boolean()) {
      cp.enabled = e->get<bool>();
    } else {
      Error(tb.file, JoinPointer(pointer, "enabled"), "expected true or false (got " + Summary(*e) + ")");
    }
  }
  // The node and component indices go along so that a reference found in a field can be tied to
  // its owner.
  Where w{tb.file, &tb, node, component, {}};
  ParseFields(j, *cp.type, static_cast<Component*>(cp.proto.get()), w, pointer, {"type", "enabled"});
  // The last writer takes over the component: once an override touches an inherited one, CheckTree
  // checks it and reports at the override's place.
  cp.file = tb.file;
  cp.pointer = pointer;
}

// Runs after the whole tree is compiled, so a path may point at an object written later in the
// file, and names changed by overrides are the ones that count.
void Loader::ResolvePending(TreeBuild& tb) {
  TemplateData& d = tb.data;
  for (const PendingRef& p : tb.pending) {
    std::string_view path = p.path;
    std::string typeName;
    // "arm/hand#Gun" splits into the path "arm/hand" and the type "Gun". In a template "#Gun"
    // alone has an empty path and so means the root.
    if (size_t hash = path.find('#'); hash != std::string_view::npos) {
      typeName = std::string(path.substr(hash + 1));
      path = path.substr(0, hash);
    }
    int target = -1;
    // Scene paths begin with a root's name; template paths are relative to the single root and
    // leave its name out.
    if (tb.scene) {
      target = FindInScene(d, path);
    } else if (!d.roots.empty()) {
      target = FindRelative(d, d.roots[0], path);
    }
    if (target < 0) {
      // Name the deepest object that exists and what it holds.
      std::string where = tb.scene ? "in the scene" : "in template " + Quote(d.name);
      std::vector<std::string> have;
      std::string_view rest = path;
      int at = -1;
      if (tb.scene) {
        for (int r : d.roots) have.push_back(d.nodes[static_cast<size_t>(r)].name);
      } else {
        at = d.roots.empty() ? -1 : d.roots[0];
      }
      std::string missing(rest);
      // Repeats the walk one part at a time to find where it breaks. For "arm/hnad" it enters
      // "arm", fails on "hnad", and offers the names of arm's children, so the hint can be "hand".
      while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        int next = -1;
        if (at < 0 && tb.scene) {
          for (int r : d.roots) {
            if (d.nodes[static_cast<size_t>(r)].name == part) {
              next = r;
              break;
            }
          }
        } else if (at >= 0) {
          next = FindRelative(d, at, part);
          // FindRelative returns its start for an empty part or ".". Inside a longer path the real
          // lookup takes these as child names, so here they count as missing.
          if (next == at) next = -1;
        }
        if (next < 0) {
          missing = std::string(part);
          if (at >= 0) {
            have.clear();
            for (int c : d.nodes[static_cast<size_t>(at)].children)
              have.push_back(d.nodes[static_cast<size_t>(c)].name);
          }
          break;
        }
        at = next;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      }
      Error(tb.file, p.pointer, "no object at path " + Quote(p.path) + " " + where + DidYouMean(missing, have));
      continue;
    }
    RefBinding b;
    b.node = p.node;
    b.component = p.component;
    b.steps = p.steps;
    b.ops = p.ops;
    b.targetNode = target;
    // An object reference keeps targetComponent at -1, which Build reads as the object itself.
    if (p.ops->kind == FieldKind::ObjectRef) {
      if (!typeName.empty()) {
        Error(tb.file, p.pointer, "this field takes an object; drop \"#" + typeName + "\"");
        continue;
      }
    } else {
      const auto& comps = d.nodes[static_cast<size_t>(target)].components;
      // The first component that fits wins. "#Type" narrows the choice by exact type name, but the
      // field must still accept the component, so naming an unsuitable type is an error.
      for (size_t i = 0; i < comps.size(); ++i) {
        if (!typeName.empty() && comps[i].type->name != typeName) continue;
        if (p.ops->accepts(static_cast<const Component*>(comps[i].proto.get()))) {
          b.targetComponent = static_cast<int>(i);
          break;
        }
      }
      if (b.targetComponent < 0) {
        std::vector<std::string> have;
        for (const auto& c : comps) have.push_back(c.type->name);
        std::string wanted = typeName.empty() ? TypeNameOf(*p.ops) + " component"
                                              : typeName + " component (" + WithArticle(TypeNameOf(*p.ops)) + ")";
        Error(tb.file, p.pointer,
              Quote(std::string(path)) + " has no " + wanted +
                  (have.empty() ? " (it has none)" : " (it has " + Names(have) + ")"));
        continue;
      }
    }
    d.bindings.push_back(std::move(b));
  }
  // Failed references are dropped along with the bound ones; each has been reported already.
  tb.pending.clear();
}

// Tells whether a required field was given a value. Kinds without a recognisable unset state,
// which reach the default case, count as set.
bool Loader::IsSet(const FieldInfo& f, const void* object, const TreeBuild* tb, int node, int component) const {
  const void* v = f.Address(object);
  switch (f.ops->kind) {
    case FieldKind::RecordRef:
    case FieldKind::TemplateRef:
    case FieldKind::AssetRef: return f.ops->getPtr(v) != nullptr;
    case FieldKind::String: return !static_cast<const std::string*>(v)->empty();
    case FieldKind::List: return f.ops->size(v) > 0;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      // References inside a tree are not stored in the prototype but held as bindings, so without
      // a tree there is nothing to find. The comparison is by descriptor address: `f` must be the
      // entry in the type's own field list, not a copy.
      if (!tb) return false;
      for (const RefBinding& b : tb->data.bindings) {
        if (b.node == node && b.component == component && !b.steps.empty() && b.steps[0].field == &f) return true;
      }
      return false;
    default: return true;
  }
}

// A check that throws a std::exception becomes a diagnostic at the object's place, and the
// remaining checks still run.
void Loader::RunChecks(const TypeDesc& type, const void* object, const std::string& file, const std::string& pointer) {
  for (const auto& check : type.checks) {
    CheckContext ctx(content_, diag_, file, pointer);
    try {
      check(object, ctx);
    } catch (const std::exception& e) {
      Error(file, pointer, type.name + " check failed: " + e.what());
    }
  }
}

void Loader::CheckTree(TreeBuild& tb) {
  TemplateData& d = tb.data;
  for (size_t n = 0; n < d.nodes.size(); ++n) {
    auto& comps = d.nodes[n].components;
    for (size_t c = 0; c < comps.size(); ++c) {
      const ComponentProto& cp = comps[c];
      const void* object = static_cast<const Component*>(cp.proto.get());
      // Components copied by AppendTree have an empty file, so this is false for those that no
      // override in this file has touched.
      bool written = cp.file == tb.file;
      for (const FieldInfo& f : cp.type->fields) {
        if (!f.required) continue;
        // In a scene, required object and component references are tested on inherited components
        // as well, since the template may have left them open. Other required fields are tested
        // just where this file wrote the component.
        bool isRef = f.ops->kind == FieldKind::ObjectRef || f.ops->kind == FieldKind::ComponentRef;
        // Templates may leave object references to the scene that places them.
        if (isRef ? !tb.scene : !written) continue;
        if (IsSet(f, object, &tb, static_cast<int>(n), static_cast<int>(c))) continue;
        // An untouched inherited component has no position in this file, so the message goes to
        // the file as a whole and the object path tells which one is meant.
        Error(tb.file, written ? cp.pointer : "",
              cp.type->name + " on " + Quote(ObjectPath(d, static_cast<int>(n))) + " needs \"" + f.name + "\"");
      }
      if (written) RunChecks(*cp.type, object, tb.file, cp.pointer);
    }
  }
}

// The tree is opened as a scene, which makes reference paths start at a root's name and has
// CheckTree demand the object references that templates may leave open.
SceneCompiler::SceneCompiler(Loader& loader, std::string name, std::string file)
    : loader_(loader), tb_{data_, file, true, {}} {
  data_.name = std::move(name);
  data_.file = std::move(file);
}

// Does one slice of work per call and returns the progress; 1 means finished, and further calls
// change nothing. `text` is read in the Parse stage alone.
float SceneCompiler::Step(const std::string& text) {
  // Counts top-level objects, each compiled with its whole subtree. A scene of 20 takes three
  // calls for them: 8, 8 and 4.
  constexpr size_t kObjectsPerSlice = 8;
  switch (stage_) {
    case Stage::Parse: {
      if (!ParseJsonText(text, data_.file, loader_.diag(), root_)) {
        // Text that does not parse ends the work at once, and the data is not marked compiled.
        stage_ = Stage::Done;
        return 1.0f;
      }
      if (!root_.is_object()) {
        loader_.Error(data_.file, "", "expected an object {\"objects\": [...]} (got " + Summary(root_) + ")");
        stage_ = Stage::Done;
        return 1.0f;
      }
      for (const auto& [key, v] : root_.items()) {
        if (key.rfind("//", 0) == 0 || key == "objects") continue;
        std::string hint = Nearest(key, {"objects"});
        loader_.Error(
            data_.file, JoinPointer("", key),
            "unknown key " + Quote(key) + " of a scene" + (hint.empty() ? "" : " (did you mean \"objects\"?)"));
      }
      auto it = root_.find("objects");
      if (it == root_.end()) {
        loader_.Error(data_.file, "", "missing \"objects\" (the scene's list of objects)");
        // A missing or wrong list still goes through Link, so the scene ends up compiled but
        // empty.
        stage_ = Stage::Link;
      } else if (!it->is_array()) {
        loader_.Error(data_.file, "/objects", "expected a list of objects (got " + Summary(*it) + ")");
        stage_ = Stage::Link;
      } else {
        // Points into root_, which therefore must not change until Link drops both together.
        objects_ = &*it;
        stage_ = Stage::Objects;
      }
      break;
    }
    case Stage::Objects:
      for (size_t k = 0; k < kObjectsPerSlice && next_ < objects_->size(); ++k, ++next_) {
        loader_.CompileNode(tb_, (*objects_)[next_], -1, JoinPointer("/objects", next_), 0, "");
      }
      if (next_ >= objects_->size()) stage_ = Stage::Link;
      break;
    case Stage::Link:
      // Binding comes before checking, because IsSet finds references by looking through the
      // bindings.
      loader_.ResolvePending(tb_);
      loader_.CheckTree(tb_);
      data_.compiled = true;
      // Frees the parsed JSON, which the compiled tree no longer needs.
      root_ = Json();
      objects_ = nullptr;
      stage_ = Stage::Done;
      break;
    case Stage::Done: break;
  }
  if (stage_ == Stage::Done) return 1.0f;
  size_t total = objects_ ? objects_->size() : 0;
  // Adding 3 to the total keeps the value below 1 until the stage is Done. With 20 objects the
  // calls return 1/23, 9/23, 17/23, 21/23 and then 1.
  return static_cast<float>(1 + next_) / static_cast<float>(total + 3);
}

}  // namespace engine
