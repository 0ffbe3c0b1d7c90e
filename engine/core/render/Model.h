#pragma once
// Procedural low-poly models: a tree of primitive parts with local poses and colours, posed
// procedurally from the animation machine's state (the clip's kind and the time spent in it).
// GL-free: AppendModel expands a model into mesh draws of a RenderList.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/render/Primitives.h"

namespace engine {

class RenderList;

// How a part moves with the pose. Limbs swing about their pivot's x axis (forward/back), wings
// flap about z, spinners turn about y whatever the pose.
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
  // Pivot pose relative to the parent's pivot (children hang from the pivot, not from the
  // mesh), then the mesh's centre relative to the pivot and its size (the primitive's scale).
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 offset{0.0f};
  glm::vec3 scale{1.0f};
  glm::vec4 color{1.0f};
  PartMotion motion = PartMotion::None;
  uint8_t flags = 0;  // DrawFlags
};

struct ModelDesc {
  std::string name;
  std::vector<ModelPart> parts;
};

enum class PoseKind : uint8_t { Still, Idle, Walk, Run, Attack, Die, Fly, Hang, Win };

// The pose family a clip's name asks for ("Run Forward" -> Run, "Fly Forward In Place" -> Fly,
// "Death" -> Die ...). Unknown names idle.
PoseKind PoseKindFromClip(std::string_view clipName);

struct Pose {
  PoseKind kind = PoseKind::Still;
  float seconds = 0.0f;  // time spent in the state
};

// The radius around the model's origin that holds every part at rest (for culling).
float ModelBoundingRadius(const ModelDesc& model);

// Appends the model's parts posed at `world`. Each part's colour is multiplied by `tint`;
// `extraFlags` are OR-ed into every part's flags.
void AppendModel(const ModelDesc& model, const glm::mat4& world, const glm::vec4& tint, const Pose& pose,
                 uint8_t extraFlags, RenderList& out);

}  // namespace engine
