#pragma once
// The shuriken ring: empty slot objects evenly on a circle around the pivot, which turns about its
// own up axis at rotationSpeed degrees per second; each slot holds at most one star as its child.
// Slots are named "0", "1", ... in the order they are made. The ring counts the stars it holds;
// a star taken off stays in its slot until it is thrown. Spent stars come back to the ring's
// stock and are put on the ring again before a new one is made.
//
// Developer keys: K adds a slot with a star (the turning stops around the addition), L turns the
// ring 20 degrees per second faster, P widens it by 2 units.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
}

namespace game {

class ShirukensParent : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<ShirukensParent>& r);

  ShirukensParent() = default;
  // Designer fields only: a copy builds a ring of its own.
  ShirukensParent(const ShirukensParent& other);

  // One throwing star (Shuriken on its root).
  const engine::Template* shirukenPrefab = nullptr;
  // Centre of the ring; no ring work without it.
  engine::Ref<engine::GameObject> centralObject;
  // The pivot: the slots are its children and it turns.
  engine::Ref<engine::GameObject> shirukenParent;
  int initialShirukenCount = 1;
  float radius = 1.0f;
  // Degrees per second.
  float rotationSpeed = 60.0f;
  float originalRotatingSpeed = 0.0f;
  // The slots, in ring order.
  std::vector<engine::Ref<engine::GameObject>> rotatingObjects;
  // Slots made so far; names the next one.
  int rotatingObjectCounter = 0;
  // Stars held on the ring.
  int totalShirukenCounter = 0;

  int ShurikenCounter() const { return totalShirukenCounter; }

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // A star into the first empty slot, in ring order; nothing when every slot holds one.
  void AddShuriken();
  // The first star on the ring, taken off the count (it stays in place until thrown); null when
  // the ring holds none.
  engine::GameObject* RemoveShuriken();
  // One more empty slot; the ring is placed again.
  void AddRotatingObject();
  void AddRotatingObject(engine::GameObject& object);
  void PositionObjects();
  void RotateObjects();
  bool IsThereAShurikenToShoot() const { return totalShirukenCounter > 0; }

  // A spent star, switched off, back in the stock.
  void ReturnSpentStar(engine::GameObject& star);

 private:
  engine::GameObject* StarIn(engine::GameObject& slot) const;
  std::vector<engine::Ref<engine::GameObject>> stock_;
};

}  // namespace game
