// The content format reference, generated from the registry so it always matches the code.

#include <cstdio>
#include <ostream>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"

namespace engine {

namespace {

std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

std::string TypeText(const ValueOps& ops, const FieldInfo& f) {
  TypeRegistry& r = Types();
  switch (ops.kind) {
    case FieldKind::Int:
      if (f.hint == FieldHint::LayerMask) return "layer mask";
      if (f.hint == FieldHint::Layer) return "layer";
      return "integer";
    case FieldKind::String:
      if (f.hint == FieldHint::Tag) return "tag";
      if (f.hint == FieldHint::SceneName) return "scene name";
      return "string";
    case FieldKind::Enum: {
      const EnumDesc* e = r.FindEnum(ops.target);
      return e ? "`" + e->name + "`" : "enum";
    }
    case FieldKind::List: return "list of " + TypeText(*ops.element, f);
    case FieldKind::Struct: return "`" + r.StructOf(ops).name + "`";
    case FieldKind::ObjectRef: return "object path";
    case FieldKind::ComponentRef: {
      const TypeDesc* d = r.Find(ops.target);
      return "path to a `" + (d ? d->name : CppName(ops.target)) + "` component";
    }
    case FieldKind::RecordRef: {
      const TypeDesc* d = r.Find(ops.target);
      return "`" + (d ? d->name : CppName(ops.target)) + "` record";
    }
    case FieldKind::TemplateRef: return "template";
    case FieldKind::AssetRef: {
      const AssetKindDesc* k = r.FindAssetKind(ops.target);
      return k ? k->name : "asset";
    }
    default: return ToString(ops.kind);
  }
}

std::string DefaultText(const ValueOps& ops, const FieldInfo& f, const void* v) {
  switch (ops.kind) {
    case FieldKind::Bool: return ops.getInt(v) ? "true" : "false";
    case FieldKind::Int: {
      long long i = ops.getInt(v);
      if (f.hint == FieldHint::LayerMask) return i == 0 ? "[]" : "mask " + std::to_string(static_cast<uint32_t>(i));
      return std::to_string(i);
    }
    case FieldKind::Float: return Number(ops.getFloat(v));
    case FieldKind::String: {
      const auto& s = *static_cast<const std::string*>(v);
      return "\"" + s + "\"";
    }
    case FieldKind::Enum: {
      const EnumDesc* e = Types().FindEnum(ops.target);
      const char* n = e ? e->NameOf(ops.getInt(v)) : nullptr;
      return n ? "\"" + std::string(n) + "\"" : std::to_string(ops.getInt(v));
    }
    case FieldKind::Vec2: {
      auto p = *static_cast<const Vec2*>(v);
      return "[" + Number(p.x) + ", " + Number(p.y) + "]";
    }
    case FieldKind::Vec3: {
      auto p = *static_cast<const Vec3*>(v);
      return "[" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + "]";
    }
    case FieldKind::Color: {
      auto p = *static_cast<const Vec4*>(v);
      return "[" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ", " + Number(p.w) + "]";
    }
    case FieldKind::Rotation: {
      Vec3 e = ToEuler(*static_cast<const Quat*>(v));
      return "[" + Number(e.x) + ", " + Number(e.y) + ", " + Number(e.z) + "]";
    }
    case FieldKind::List: {
      size_t n = ops.size(v);
      return n == 0 ? "[]" : "(" + std::to_string(n) + " entries)";
    }
    case FieldKind::Struct: return "{}";
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: return "none";
    case FieldKind::RecordRef:
    case FieldKind::TemplateRef:
    case FieldKind::AssetRef: return ops.getPtr(v) ? "(set)" : "none";
  }
  return "";
}

std::string Notes(const FieldInfo& f) {
  std::string s;
  auto add = [&](const std::string& t) { s += (s.empty() ? "" : "; ") + t; };
  if (f.min && f.max) {
    add(Number(*f.min) + " … " + Number(*f.max));
  } else if (f.min) {
    add("≥ " + Number(*f.min));
  } else if (f.max) {
    add("≤ " + Number(*f.max));
  }
  if (f.minCount > 0 && f.maxCount >= 0) {
    add(std::to_string(f.minCount) + " … " + std::to_string(f.maxCount) + " entries");
  } else if (f.minCount > 0) {
    add("at least " + std::to_string(f.minCount) + " entries");
  } else if (f.maxCount >= 0) {
    add("at most " + std::to_string(f.maxCount) + " entries");
  }
  if (f.required) add("required");
  if (!f.doc.empty()) add(f.doc);
  return s;
}

void Table(std::ostream& out, const TypeDesc& d) {
  out << "### " << d.name << "\n\n";
  if (!d.doc.empty()) out << d.doc << "\n\n";
  if (d.fields.empty()) {
    out << "No designer fields.\n\n";
    return;
  }
  out << "| field | type | default | notes |\n|---|---|---|---|\n";
  for (const FieldInfo& f : d.fields) {
    std::string def = d.prototype ? DefaultText(*f.ops, f, f.Address(static_cast<const void*>(d.prototype.get()))) : "";
    out << "| `" << f.name << "` | " << TypeText(*f.ops, f) << " | " << def << " | " << Notes(f) << " |\n";
  }
  if (!d.checks.empty())
    out << "\nChecked after loading: " << d.checks.size() << (d.checks.size() == 1 ? " rule" : " rules") << ".\n";
  out << "\n";
}

const char* kFormat = R"(# Content format reference

Generated by `dropstrike --describe-content` from the registry of content types; do not edit by
hand. Every file under `content/` is JSON and may carry `//` comments; keys starting with `//`
are comments too. Problems are reported as `file: /json/pointer: what was expected (got what)`.

## Files

- `project.json`: `"scenes"` (the build list; build index = position), `"tags"` (must include
  "Untagged"), `"layers"` (layer number = position, at most 32; "" leaves a number unused),
  `"collisions"` (layer name → the layers it reports contacts with; symmetric; `"*"` = all).
- `scenes/NAME.json`: `{"objects": [object, ...]}`; every build-list scene has one.
- `templates/**/NAME.json`: one object tree; the template's name is the file's stem.
- `records/**/NAME.json`: one record `{"type": "RecordType", ...fields}` named by the file's stem
  (or by `"name"`), or many: `{"records": [{"type": ..., "name": ..., ...fields}, ...]}`.
- Asset folders (below): one asset per file, named by the file's stem.

## Objects

A plain object: `"name"` (required except at a template's root, which defaults to the template's
name), `"tag"`, `"layer"` (a layer name), `"active"` (default true), `"position"`, `"rotation"`
(Euler degrees, applied Z, X, then Y), `"scale"`, `"components"`: `[{"type": "Type", "enabled":
true, ...fields}]`, `"children"`: `[object, ...]`.

An object made from a template: `"template": "Name"`, then overrides: the root's `"name"`,
`"tag"`, `"layer"`, `"active"`, `"position"`, `"rotation"`, `"scale"`; `"components"`:
`{"Type": {...fields}, "Type[1]": {...}}` (the first / second component of that type);
`"children"`: `{"Relative/Path": {...the same overrides...}}`; `"addComponents"`: `[...]`;
`"addChildren"`: `[object, ...]`. A template file whose root is made from another template is a
variant of it.

## References

- Object and component references are paths: in a template relative to its root (`"."` is the
  root, `"Model/RightShoulder"` a descendant), in a scene from a root object's name
  (`"Player/DirectionKeeper"`). A component reference takes the first component of the field's
  type on that object; `"Path#Type"` names the type. `null` or `""` leaves it empty.
- Records, templates and assets are referenced by name.

)";

}  // namespace

void DescribeContent(std::ostream& out) {
  TypeRegistry& r = Types();
  // Describe struct types reached through fields before listing them.
  for (const TypeDesc* d : r.Components()) {
    for (const FieldInfo& f : d->fields) {
      for (const ValueOps* o = f.ops; o; o = o->kind == FieldKind::List ? o->element : nullptr) {
        if (o->kind == FieldKind::Struct) r.StructOf(*o);
      }
    }
  }
  for (const TypeDesc* d : r.Records()) {
    for (const FieldInfo& f : d->fields) {
      for (const ValueOps* o = f.ops; o; o = o->kind == FieldKind::List ? o->element : nullptr) {
        if (o->kind == FieldKind::Struct) r.StructOf(*o);
      }
    }
  }
  out << kFormat;
  out << "## Asset kinds\n\n";
  auto kinds = r.AssetKinds();
  if (kinds.empty()) out << "None registered.\n";
  for (const AssetKindDesc* k : kinds) {
    out << "- **" << k->name << "**: " << (k->folder.empty() ? "built-in names only" : "`content/" + k->folder + "/`")
        << (k->builtin && !k->folder.empty() ? ", and built-in names" : "") << (k->doc.empty() ? "" : ". " + k->doc)
        << "\n";
  }
  out << "\n## Enums\n\n";
  auto enums = r.Enums();
  if (enums.empty()) out << "None registered.\n";
  for (const EnumDesc* e : enums) {
    out << "- `" << e->name << "`: ";
    for (size_t i = 0; i < e->values.size(); ++i) out << (i ? ", " : "") << "\"" << e->values[i].first << "\"";
    out << "\n";
  }
  out << "\n## Components\n\n";
  for (const TypeDesc* d : r.Components()) Table(out, *d);
  out << "## Records\n\n";
  for (const TypeDesc* d : r.Records()) Table(out, *d);
  out << "## Structs (values inside fields)\n\n";
  for (const TypeDesc* d : r.Structs()) Table(out, *d);
}

}  // namespace engine
