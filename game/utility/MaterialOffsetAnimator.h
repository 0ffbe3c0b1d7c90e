#pragma once
// Scrolls the texture of its object's mesh along the texture's v axis at a steady speed (lava,
// goo, a living surface).

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class MaterialOffsetAnimator : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<MaterialOffsetAnimator>& r);

  // The mesh renderer whose material scrolls: the object's own, taken when it starts.
  engine::Ref<engine::MeshRenderer> mat;
  // Offset so far, in texture units.
  float timer = 0.0f;
  // Texture units per second.
  float speed = 0.0f;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace game
