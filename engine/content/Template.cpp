/*
 * Copies compiled object trees: prototype to component, tree into tree, and tree into live scene
 * objects. AppendTree and Build both make their components through CopyComponent, so what travels
 * from a prototype is its described fields and its enabled flag. Build keeps a strict order: make
 * the objects, bind references between them, place the root, then call EndBuild. The path lookups
 * read the compiled nodes and build nothing.
 */
#include "engine/content/Template.h"

#include "engine/content/TemplateData.h"
#include "engine/core/Scene.h"

namespace engine {

// Both pointers must already be the address that field access starts from. For components that is
// the Component subobject, which is why callers cast to Component* before the pointer becomes
// void*. State that no field describes keeps its constructor value.
void CopyFields(const TypeDesc& type, void* dst, const void* src) {
  for (const FieldInfo& f : type.fields) f.ops->copy(f.Address(dst), f.Address(src));
}

std::unique_ptr<Component> CopyComponent(const ComponentProto& p) {
  // createComponent is null for abstract types and types without a default constructor;
  // ParseComponent refuses those, so no prototype of such a type gets into a tree.
  std::unique_ptr<Component> c(p.type->createComponent());
  CopyFields(*p.type, static_cast<Component*>(c.get()), static_cast<const Component*>(p.proto.get()));
  c->SetEnabled(p.enabled);
  return c;
}

// The two trees must be different objects, since into.nodes grows while from.nodes is being
// walked.
void AppendTree(TemplateData& into, const TemplateData& from, int parent) {
  const int offset = static_cast<int>(into.nodes.size());
  for (const NodeData& n : from.nodes) {
    NodeData copy;
    copy.name = n.name;
    copy.tag = n.tag;
    copy.layer = n.layer;
    copy.active = n.active;
    copy.position = n.position;
    copy.rotation = n.rotation;
    copy.scale = n.scale;
    // Indices move by the number of nodes already there. With 5 nodes in `into`, a copied node 2
    // whose parent was 0 becomes node 7 with parent 5, while a copied root takes `parent`.
    copy.parent = n.parent < 0 ? parent : n.parent + offset;
    for (int c : n.children) copy.children.push_back(c + offset);
    for (const ComponentProto& p : n.components) {
      // The prototype's file and pointer are left empty, which marks the component as inherited
      // until an override in the new file writes to it.
      ComponentProto q;
      q.type = p.type;
      q.proto = CopyComponent(p);
      q.enabled = p.enabled;
      copy.components.push_back(std::move(q));
    }
    into.nodes.push_back(std::move(copy));
  }
  for (int r : from.roots) {
    if (parent >= 0) {
      into.nodes[static_cast<size_t>(parent)].children.push_back(r + offset);
    } else {
      into.roots.push_back(r + offset);
    }
  }
  for (const RefBinding& b : from.bindings) {
    // Component indices need no shift, because each node's components were copied in their old
    // order.
    RefBinding c = b;
    c.node += offset;
    c.targetNode += offset;
    into.bindings.push_back(std::move(c));
  }
}

std::vector<GameObject*> TemplateData::Build(Scene& scene, Transform* parent, const Vec3* position,
                                             const Quat* rotation) const {
  std::vector<GameObject*> objects(nodes.size(), nullptr);
  std::vector<std::vector<Component*>> components(nodes.size());
  std::vector<GameObject*> made;
  std::vector<int> stack;
  for (int r : roots) {
    stack.assign(1, r);
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      const NodeData& n = nodes[static_cast<size_t>(i)];
      GameObject* o;
      // A node without a built parent starts its own BeginBuild and is remembered in `made`, so
      // that it gets its EndBuild below.
      if (n.parent < 0 || !objects[static_cast<size_t>(n.parent)]) {
        o = scene.BeginBuild(n.name);
        if (!n.active) o->SetActive(false);
        made.push_back(o);
      } else {
        o = scene.CreateObject(n.name, &objects[static_cast<size_t>(n.parent)]->transform(), n.active);
      }
      o->tag = n.tag;
      o->layer = n.layer;
      o->transform().SetLocalPosition(n.position);
      o->transform().SetLocalRotation(n.rotation);
      o->transform().SetLocalScale(n.scale);
      for (const ComponentProto& p : n.components) {
        std::unique_ptr<Component> c = CopyComponent(p);
        // Ownership goes to the object on the next line; the raw pointer stays here at the same
        // index as its prototype, which is how bindings name components.
        components[static_cast<size_t>(i)].push_back(c.get());
        o->AddComponent(std::move(c), *p.type->typeInfo);
      }
      objects[static_cast<size_t>(i)] = o;
      // Pushed in reverse so the first child is popped first: siblings are created in file order,
      // and a parent before its children.
      for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back(*it);
    }
  }
  // Binding waits until all objects exist, because a reference may point at a node made later than
  // its owner.
  for (const RefBinding& b : bindings) {
    auto& list = components[static_cast<size_t>(b.node)];
    if (b.component < 0 || static_cast<size_t>(b.component) >= list.size()) continue;
    void* p = static_cast<Component*>(list[static_cast<size_t>(b.component)]);
    const ValueOps* cur = nullptr;
    // `p` is the current value and `cur` its operations. Steps {slots}, {index 2}, {target} go
    // from the component to the list, to its third element, to that element's field. An index past
    // the list's end drops the binding.
    for (const FieldStep& s : b.steps) {
      if (!p) break;
      if (s.field) {
        p = s.field->Address(p);
        cur = s.field->ops;
      } else if (cur && cur->kind == FieldKind::List && s.index < cur->size(p)) {
        p = cur->at(p, s.index);
        cur = cur->element;
      } else {
        p = nullptr;
      }
    }
    if (!p) continue;
    GameObject* target = objects[static_cast<size_t>(b.targetNode)];
    if (b.targetComponent < 0) {
      b.ops->setRef(p, target);
    } else {
      auto& tl = components[static_cast<size_t>(b.targetNode)];
      if (static_cast<size_t>(b.targetComponent) < tl.size()) {
        b.ops->setRef(p, tl[static_cast<size_t>(b.targetComponent)]);
      }
    }
  }
  // Parent, position and rotation apply to a single root; a forest ignores them. Parenting comes
  // first so that the world pose set afterwards is the final one.
  if (made.size() == 1) {
    GameObject* root = made[0];
    if (parent) root->transform().SetParent(parent, false);
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
  }
  for (GameObject* root : made) scene.EndBuild(*root, made.size() == 1 ? parent : nullptr);
  return made;
}

Template::Template(std::unique_ptr<TemplateData> data) : data_(std::move(data)) {}
Template::~Template() = default;

const std::string& Template::Name() const { return data_->name; }
const std::string& Template::File() const { return data_->file; }

// Null means that the template has no root, as when its root failed to compile.
GameObject* Template::Instantiate(Scene& scene, Transform* parent) const {
  if (data_->roots.empty()) return nullptr;
  std::vector<GameObject*> made = data_->Build(scene, parent, nullptr, nullptr);
  return made.empty() ? nullptr : made[0];
}

GameObject* Template::Instantiate(Scene& scene, Vec3 position, Quat rotation, Transform* parent) const {
  if (data_->roots.empty()) return nullptr;
  std::vector<GameObject*> made = data_->Build(scene, parent, &position, &rotation);
  return made.empty() ? nullptr : made[0];
}

Vec3 Template::Position() const { return data_->nodes.empty() ? Vec3(0.0f) : data_->nodes[0].position; }
Quat Template::Rotation() const { return data_->nodes.empty() ? kIdentity : data_->nodes[0].rotation; }
Vec3 Template::Scale() const { return data_->nodes.empty() ? Vec3(1.0f) : data_->nodes[0].scale; }

// Among siblings with the same name the first one wins, and the search does not go back to try
// another.
int Template::NodeAt(std::string_view path) const {
  if (data_->nodes.empty()) return -1;
  int node = 0;
  if (path == ".") path = {};
  while (!path.empty() && node >= 0) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    int next = -1;
    for (int c : data_->nodes[static_cast<size_t>(node)].children) {
      if (data_->nodes[static_cast<size_t>(c)].name == part) {
        next = c;
        break;
      }
    }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node;
}

std::vector<const Component*> Template::PrototypesAt(std::string_view path) const {
  std::vector<const Component*> out;
  const int node = NodeAt(path);
  if (node < 0) return out;
  for (const ComponentProto& p : data_->nodes[static_cast<size_t>(node)].components) out.push_back(p.proto.get());
  return out;
}

// Walks the node's components directly instead of calling PrototypesAt, which would build a
// vector.
const Component* Template::FindPrototype(std::string_view path, bool (*match)(const Component*)) const {
  const int node = NodeAt(path);
  if (node < 0) return nullptr;
  for (const ComponentProto& p : data_->nodes[static_cast<size_t>(node)].components) {
    if (match(p.proto.get())) return p.proto.get();
  }
  return nullptr;
}

}  // namespace engine
