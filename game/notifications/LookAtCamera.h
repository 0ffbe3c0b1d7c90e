#pragma once
// Keeps a world-space label (a health bar, a pick-up popup) tilted toward the main camera: every
// frame its forward axis turns toward the point with its own x and the camera's height and depth,
// so it turns only about the horizontal x axis and never sideways. Labels whose face must read
// the right way round are mirrored along x in their content, since the camera then sees their back.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine

namespace game {

class LookAtCamera : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LookAtCamera>& r);

  // The main camera's object, found when it starts.
  engine::Ref<engine::GameObject> cameraTransform;

  void OnStart() override;
  void OnLateUpdate() override;
};

}  // namespace game
