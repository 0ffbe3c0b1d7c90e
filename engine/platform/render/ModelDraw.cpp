/*
 * Turns a model into one mesh draw per part: PoseModel works out the part matrices in scratch, and
 * the loop matches them to parts by index.
 */
#include "engine/platform/render/ModelDraw.h"

#include "engine/platform/render/RenderList.h"

namespace engine {

// Part flags pass straight through as draw flags.
static_assert(int{kPartTransparent} == int{kDrawTransparent} && int{kPartNoShadow} == int{kDrawNoShadow} &&
              int{kPartUnlit} == int{kDrawUnlit} && int{kPartDoubleSided} == int{kDrawDoubleSided});

void AppendModel(const ModelDesc& model, const glm::mat4& world, const glm::vec4& tint, const Pose& pose,
                 uint8_t extraFlags, std::vector<glm::mat4>& scratch, RenderList& out,
                 glm::vec2 textureOffset) {
  // Must precede PoseModel, which gets a bare pointer and cannot grow the vector itself.
  scratch.resize(model.parts.size());
  PoseModel(model, world, pose, scratch.data());
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const ModelPart& p = model.parts[i];
    // OR-ing two bytes yields an int, hence the cast back.
    out.AddMesh(p.primitive, scratch[i], p.color * tint, static_cast<uint8_t>(p.flags | extraFlags),
                textureOffset);
  }
}

}  // namespace engine
