#pragma once
// The fireball ring: burning balls placed evenly on a circle around the pivot, which turns about
// its own up axis at rotationSpeed degrees per second and carries them. The ring holds the damage
// every fireball deals (the skill sets it), so the first balls, whichever of the two starts first,
// and every ball added later deal the ring's current damage. Fireballs are never removed.
//
// Developer keys: K adds a fireball (the turning stops around the addition), L turns the ring 20
// degrees per second faster, P widens it by 2 units.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
}

namespace game {

class FireballsController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<FireballsController>& r);

  FireballsController() = default;
  // Designer fields only: a copy builds a ring of its own.
  FireballsController(const FireballsController& other);

  const engine::Template* fireballPrefab = nullptr;
  // Centre of the ring and the space the fireballs' particles live in; no ring work without it.
  engine::Ref<engine::GameObject> centralObject;
  // The pivot: fireballs are its children and it turns.
  engine::Ref<engine::GameObject> firaballsParent;
  int initialFireballsCount = 1;
  float radius = 1.0f;
  // Degrees per second.
  float rotationSpeed = 60.0f;
  float originalRotatingSpeed = 0.0f;
  // The fireballs, in ring order.
  std::vector<engine::Ref<engine::GameObject>> rotatingObjects;

  void OnStart() override;
  void OnUpdate() override;

  // Every fireball of the ring, present and future, deals newDamage.
  void UpdateDamage(float newDamage);
  // Creates one more fireball and places the ring again.
  void AddRotatingObject();
  // Puts `object` on the ring (already a child of the pivot) and places the ring again.
  void AddRotatingObject(engine::GameObject& object);
  void PositionObjects();
  void RotateObjects();

  float CurrentDamage() const { return damage_; }

 private:
  engine::GameObject* CreateFireball();
  float damage_ = 0.0f;
};

}  // namespace game
