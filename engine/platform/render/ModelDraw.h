#pragma once
// Expands a posed procedural model into mesh draws.

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/render/Model.h"

namespace engine {

class RenderList;

// Appends the model's parts posed at `world`. Each part's colour is multiplied by `tint`;
// `extraFlags` (DrawFlags) are OR-ed into every part's own flags. `scratch` is reused between
// calls so drawing allocates nothing once warmed up.
void AppendModel(const ModelDesc& model, const glm::mat4& world, const glm::vec4& tint, const Pose& pose,
                 uint8_t extraFlags, std::vector<glm::mat4>& scratch, RenderList& out,
                 glm::vec2 textureOffset = glm::vec2(0.0f));

}  // namespace engine
