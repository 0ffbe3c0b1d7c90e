// Model files: JSON text -> ModelDesc, with a JSON path on every problem.

#include <array>

#include "engine/core/render/AssetJson.h"
#include "engine/core/render/Model.h"

namespace engine {
namespace {

// The index is cast straight to PartMotion, so the order must match that enum. ParseModel also
// lists these names in its error text.
constexpr std::array<std::string_view, 11> kMotionNames = {"None",      "Body",    "Head",     "LegLeft",
                                                           "LegRight",  "ArmLeft", "ArmRight", "WingLeft",
                                                           "WingRight", "Tail",    "Spin"};

}  // namespace

// Exact match, case included: "armleft" gives nullopt.
std::optional<PartMotion> PartMotionFromName(std::string_view name) {
  for (size_t i = 0; i < kMotionNames.size(); ++i)
    if (kMotionNames[i] == name) return static_cast<PartMotion>(i);
  return std::nullopt;
}

// A fault in the root or in the parts array ends the read at once. A fault inside a part is noted
// and the loop goes on, so one pass can report several.
bool ParseModel(std::string_view text, ModelDesc& out, std::vector<AssetProblem>& problems) {
  // The list may already hold problems from other files; only growth past this count makes the
  // result false.
  const size_t before = problems.size();
  assetjson::Reader r(problems);
  assetjson::Json root;
  if (!r.Parse(text, root)) return false;
  if (!r.ExpectObject(root, "")) return false;
  r.CheckKeys(root, "", {"parts"});
  auto parts = root.find("parts");
  if (parts == root.end() || !parts->is_array() || parts->empty()) {
    r.Problem("/parts", parts == root.end() ? "is required (an array of parts)"
                                            : std::string("must be a non-empty array of parts (got ") +
                                                  assetjson::TypeName(*parts) + ")");
    return false;
  }
  // Earlier parts are dropped only once the root has passed, and out may be left partly filled
  // when the result is false. The model's own name is not touched.
  out.parts.clear();
  for (size_t i = 0; i < parts->size(); ++i) {
    const assetjson::Json& j = (*parts)[i];
    const std::string at = "/parts/" + std::to_string(i);
    // A skipped entry makes later parts sit at a lower index than in the file, so error paths use
    // i while parents use positions in out.parts.
    if (!r.ExpectObject(j, at)) continue;
    r.CheckKeys(j, at,
                {"name", "primitive", "parent", "position", "rotation", "offset", "scale", "color", "motion",
                 "transparent", "castShadows", "unlit", "doubleSided"});
    ModelPart p;
    r.String(j, at, "name", p.name);
    std::string primitive;
    r.String(j, at, "primitive", primitive);
    if (!j.contains("primitive")) {
      r.Problem(at + "/primitive",
                "is required (box, sphere, hemisphere, cylinder, capsule, cone, plane or ring)");
    } else if (j["primitive"].is_string()) {
      if (auto kind = PrimitiveFromName(primitive)) {
        p.primitive = *kind;
      } else {
        r.Problem(at + "/primitive",
                  "must be box, sphere, hemisphere, cylinder, capsule, cone, plane or ring (got \"" +
                      primitive + "\")");
      }
    }
    if (j.contains("parent")) {
      std::string parent;
      r.String(j, at, "parent", parent);
      int found = -1;
      // Searches only the parts read so far, which keeps parents before children as PoseModel
      // needs. There is no early exit, so among equal names the latest one wins.
      for (size_t k = 0; k < out.parts.size(); ++k)
        if (out.parts[k].name == parent) found = static_cast<int>(k);
      if (found < 0 && j["parent"].is_string())
        r.Problem(at + "/parent", "must name an earlier part (got \"" + parent + "\")");
      p.parent = found;
    }
    r.Vec3Value(j, at, "position", p.position);
    Vec3 euler(0.0f);
    r.Vec3Value(j, at, "rotation", euler);
    p.rotation = Euler(euler);
    r.Vec3Value(j, at, "offset", p.offset);
    r.Vec3Value(j, at, "scale", p.scale);
    r.ColorValue(j, at, "color", p.color);
    if (j.contains("motion")) {
      std::string motion;
      r.String(j, at, "motion", motion);
      if (auto m = PartMotionFromName(motion)) {
        p.motion = *m;
      } else if (j["motion"].is_string()) {
        std::string list;
        for (auto n : kMotionNames) list += (list.empty() ? "" : ", ") + std::string(n);
        r.Problem(at + "/motion", "must be one of " + list + " (got \"" + motion + "\")");
      }
    }
    bool transparent = false, casts = true, unlit = false, doubleSided = false;
    r.Bool(j, at, "transparent", transparent);
    r.Bool(j, at, "castShadows", casts);
    r.Bool(j, at, "unlit", unlit);
    r.Bool(j, at, "doubleSided", doubleSided);
    // castShadows is stored inverted, so a part with all defaults has flags 0. Transparent without
    // shadows gives 1 | 2 = 3.
    p.flags = static_cast<uint8_t>((transparent ? kPartTransparent : 0) | (casts ? 0 : kPartNoShadow) |
                                   (unlit ? kPartUnlit : 0) | (doubleSided ? kPartDoubleSided : 0));
    // A part with problems is still added, so children that name it do not raise a second,
    // misleading error.
    out.parts.push_back(std::move(p));
  }
  out.boundingRadius = ModelBoundingRadius(out);
  return problems.size() == before;
}

}  // namespace engine
