#pragma once
// An enemy's experience gem, on a child object of every enemy. Hidden while its enemy lives;
// released when the enemy dies, it flies level at its release height to the character, hands over
// its experience and goes back, hidden, under its enemy, so a pooled enemy reuses it: gems are
// never created or destroyed during play. A gem arriving while the character is dead still goes
// back; the character ignores the experience.
//
// The component is switched off while the gem rests, so resting gems cost no frame step.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class PlayerController;

class XPItem : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<XPItem>& r);

  XPItem() = default;
  XPItem(const XPItem& other);

  // Flight speed, units per second.
  float movmentSpeed = 22.0f;
  // Experience carried; set on every release.
  int xpAmount = 0;
  // Shown only while flying.
  engine::Ref<engine::GameObject> trailVFX;
  engine::Ref<engine::MeshRenderer> itemMesh;
  bool moveToPlayer = false;
  // The owning enemy and the gem's place under it, remembered when the gem is created.
  engine::Ref<engine::GameObject> parentObject;
  engine::Vec3 originalLocalPosition{0.0f};
  engine::Ref<PlayerController> playerController;

  static constexpr float kArrivalDistance = 0.5f;

  void OnCreate() override;
  void OnUpdate() override;

  void SetXPAmount(int amount, PlayerController* targetTransform);

 private:
  void Deliver();
  void ReturnToEnemy();
  void SetShown(bool shown);
};

}  // namespace game
