#pragma once
// The compiled form of object trees (templates and scenes): nodes with their component
// prototypes, and the references inside the tree as bindings from a field to a node or a
// component. Internal to engine_content.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class Transform;

// One step from a component to a value inside it: a field, or an element of a list.
struct FieldStep {
  const FieldInfo* field = nullptr;  // null: `index` into the list reached so far
  size_t index = 0;
  bool operator==(const FieldStep&) const = default;
};

struct ComponentProto {
  const TypeDesc* type = nullptr;
  std::unique_ptr<Component> proto;  // not attached to any object: holds the designer values
  bool enabled = true;
  // Where its values were last written (for the type's checks); empty file: not in this file.
  std::string file;
  std::string pointer;
};

struct NodeData {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0.0f};
  Quat rotation{kIdentity};
  Vec3 scale{1.0f};
  int parent = -1;
  std::vector<int> children;
  std::vector<ComponentProto> components;
};

struct RefBinding {
  int node = -1;
  int component = -1;
  std::vector<FieldStep> steps;  // from the component to the Ref value
  const ValueOps* ops = nullptr;
  int targetNode = -1;
  int targetComponent = -1;  // -1: the object itself
};

// A forest: templates have one root (node 0); scenes have many.
struct TemplateData {
  std::string name;
  std::string file;
  std::vector<NodeData> nodes;
  std::vector<int> roots;
  std::vector<RefBinding> bindings;
  bool compiled = false;

  // Builds the nodes into `scene`: roots are begun with BeginBuild, references bound, then every
  // root is finished with EndBuild in order (so created/enabled callbacks see a complete tree).
  // `parent`, when given, receives the (single) root; `pose` places it in the world.
  std::vector<GameObject*> Build(Scene& scene, Transform* parent, const Vec3* position, const Quat* rotation) const;
};

// A fresh component with the prototype's designer values.
std::unique_ptr<Component> CopyComponent(const ComponentProto& p);
void CopyFields(const TypeDesc& type, void* dst, const void* src);
// Deep copy of a compiled tree (new prototypes).
void AppendTree(TemplateData& into, const TemplateData& from, int parent);

}  // namespace engine
