/*
 * Sets objects evenly around a pivot and turns that pivot. PlaceRing and TurnRing first go through
 * WorkingPivot, whose null result makes them do nothing, while PlaceOnRing holds the geometry
 * alone.
 */
#include "game/skills/RingPlacement.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace game {

namespace {
engine::GameObject* WorkingPivot(const engine::Ref<engine::GameObject>& centre,
                                 const engine::Ref<engine::GameObject>& pivot,
                                 const std::vector<engine::Ref<engine::GameObject>>& objects) {
  engine::GameObject* p = pivot.Get();
  if (!centre || !p || objects.empty()) return nullptr;
  return p;
}
}  // namespace

void PlaceOnRing(const engine::Transform& pivot, const std::vector<engine::Ref<engine::GameObject>>& objects,
                 float radius) {
  const size_t n = objects.size();
  if (n == 0) return;
  const engine::Vec3 centre = pivot.Position();
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* object = objects[i].Get();
    if (!object) continue;
    // Empty refs still count in n, so a lost object leaves a gap and the others keep their angles.
    // With 4 objects and radius 2, object 1 sits at 90 degrees, 2 units along z from the centre.
    const float a = glm::radians(360.0f / static_cast<float>(n) * static_cast<float>(i));
    object->transform().SetPosition(
        engine::Vec3(centre.x + std::cos(a) * radius, centre.y + 1.0f, centre.z + std::sin(a) * radius));
  }
}

void PlaceRing(const engine::Ref<engine::GameObject>& centre, const engine::Ref<engine::GameObject>& pivot,
               const std::vector<engine::Ref<engine::GameObject>>& objects, float radius) {
  if (engine::GameObject* p = WorkingPivot(centre, pivot, objects)) PlaceOnRing(p->transform(), objects, radius);
}

void TurnRing(const engine::Ref<engine::GameObject>& centre, const engine::Ref<engine::GameObject>& pivot,
              const std::vector<engine::Ref<engine::GameObject>>& objects, float degrees) {
  if (engine::GameObject* p = WorkingPivot(centre, pivot, objects)) p->transform().Rotate(engine::kUp, degrees, false);
}

// A negative count is raised to 0 before the cast, which would otherwise wrap to a huge size: -1
// gives 4 and 3 gives 7.
size_t RingCapacity(int initialCount) { return static_cast<size_t>(initialCount > 0 ? initialCount : 0) + 4; }

}  // namespace game
