#pragma once
// A material for a MeshRenderer: the colour and how it is drawn. A record (content/records/), so many
// templates share one by name and game code hands it to a renderer with MeshRenderer::SetMaterial.

#include "engine/content/Record.h"
#include "engine/core/Math.h"

namespace engine {

template <class C>
class TypeBuilder;

class Material : public Record {
 public:
  static constexpr const char* kTypeName = "Material";
  static void DescribeFields(TypeBuilder<Material>& r);

  Color color{1.0f};
  bool transparent = false;  // blended with the colour's alpha
  bool unlit = false;
  bool castShadows = true;
};

}  // namespace engine
