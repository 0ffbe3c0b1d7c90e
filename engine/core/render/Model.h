#pragma once
// Procedural low-poly models: a tree of primitive parts with local poses and colours, posed procedurally from
// the animation machine's state (the clip's kind and the time spent in it). Content describes them; the
// renderer draws the posed parts as instanced primitives.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/render/AssetProblem.h"
#include "engine/core/render/Primitives.h"

namespace engine {

// How a part moves with the pose. Limbs swing about their pivot's x axis (forward/back), wings flap about z,
// spinners turn about y whatever the pose.
enum class PartMotion : uint8_t {
  None,
  Body,
  Head,
  LegLeft,
  LegRight,
  ArmLeft,
  ArmRight,
  WingLeft,
  WingRight,
  Tail,
  Spin
};

struct ModelPart {
  std::string name;
  int parent = -1;  // index of an earlier part, -1 for the model's root
  Primitive primitive = Primitive::Box;
  // Pivot pose relative to the parent's pivot (children hang from the pivot,
  // not from the mesh), then the mesh's centre relative to the pivot and its size (the primitive's scale).
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 offset{0.0f};
  glm::vec3 scale{1.0f};
  glm::vec4 color{1.0f};
  PartMotion motion = PartMotion::None;
  uint8_t flags = 0;  // ModelPartFlags
};

struct ModelDesc {
  std::string name;
  std::vector<ModelPart> parts;
  // Radius around the origin that holds every part at rest; RenderWorld::AddModel fills it.
  float boundingRadius = 0.0f;
};

enum class PoseKind : uint8_t { Still, Idle, Walk, Run, Attack, Die, Fly, Hang, Win };

// The pose family a clip's name asks for ("Run Forward" -> Run, "Fly Forward In Place" -> Fly, "Death" -> Die
// ...). Unknown names idle.
PoseKind PoseKindFromClip(std::string_view clipName);

struct Pose {
  PoseKind kind = PoseKind::Still;
  float seconds = 0.0f;  // time spent in the state
};

// The radius around the model's origin that holds every part at rest (for culling).
float ModelBoundingRadius(const ModelDesc& model);

// World matrices of every part's mesh (pivot pose, pose motion, mesh offset and size) for the model placed at
// `world`; `out` must hold model.parts.size() matrices. Parents must come before their children; a part
// naming a later or missing parent hangs from the root.
void PoseModel(const ModelDesc& model, const glm::mat4& world, const Pose& pose, glm::mat4* out);

// Reads a model file (content/models/NAME.json):
//   { "parts": [ { "name": "Body", "primitive": "capsule", "parent": "Hips",
//                  "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "offset": [x, y, z],
//                  "scale": [x, y, z], "color": "#3366dd" or [r, g, b(, a)],
//                  "motion": "ArmLeft", "transparent": false, "castShadows": true, "unlit": false,
//                  "doubleSided": false }, ... ] }
// Every key but "primitive" is optional; "parent" names an earlier part. Fills `out` (with its
// bounding radius) and returns true, or appends every problem and returns false.
bool ParseModel(std::string_view jsonText, ModelDesc& out, std::vector<AssetProblem>& problems);

// "None", "Body", "Head", "LegLeft", ... (the PartMotion names); nullopt for an unknown one.
std::optional<PartMotion> PartMotionFromName(std::string_view name);

// Part flags, shared with the renderer's draw flags.
enum ModelPartFlags : uint8_t {
  kPartTransparent = 1 << 0,
  kPartNoShadow = 1 << 1,
  kPartUnlit = 1 << 2,
  kPartDoubleSided = 1 << 3,
};

}  // namespace engine
