#pragma once
// What both orbit rings share: the placing rule, n objects evenly on a circle of `radius` around
// the pivot, one unit above it, object i at 360 / n × i degrees from the world's x axis toward z;
// the turning of the pivot; the check of the prefab; and the developer keys.
//
// A ring does no work without a centre, a pivot and something on it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

namespace game {

void PlaceOnRing(const engine::Transform& pivot, const std::vector<engine::Ref<engine::GameObject>>& objects,
                 float radius);

// PlaceOnRing on the pivot, when the ring can work.
void PlaceRing(const engine::Ref<engine::GameObject>& centre, const engine::Ref<engine::GameObject>& pivot,
               const std::vector<engine::Ref<engine::GameObject>>& objects, float radius);
// Turns the pivot about its own up axis by `degrees`, when the ring can work.
void TurnRing(const engine::Ref<engine::GameObject>& centre, const engine::Ref<engine::GameObject>& pivot,
              const std::vector<engine::Ref<engine::GameObject>>& objects, float degrees);

// Room for the objects at start and a few added later, so an addition does not reallocate.
size_t RingCapacity(int initialCount);

// A content error at `path` unless `prefab` (when set) has `Root` on its root; `rootName` is how
// content names Root.
template <class Root>
void CheckRingPrefab(const engine::Template* prefab, std::string_view path, std::string_view rootName,
                     engine::CheckContext& ctx) {
  if (prefab && !prefab->Prototype<Root>()) {
    ctx.Error(path, "must be a template with " + std::string(rootName) + " on its root (\"" + prefab->Name() +
                        "\" has none)");
  }
}

// The developer keys: K calls addOne with the turning stopped around it, L turns the ring 20
// degrees per second faster (the remembered speed too), P widens it by 2 units and calls place.
template <class AddOne, class Place>
void RingDeveloperKeys(const engine::Input& input, float& rotationSpeed, float& originalRotatingSpeed, float& radius,
                       AddOne&& addOne, Place&& place) {
  constexpr float kDeveloperSpeedStep = 20.0f;
  constexpr float kDeveloperRadiusStep = 2.0f;
  if (input.GetKeyDown(engine::Key::K)) {
    rotationSpeed = 0.0f;
    addOne();
    rotationSpeed = originalRotatingSpeed;
  }
  if (input.GetKeyDown(engine::Key::L)) {
    rotationSpeed += kDeveloperSpeedStep;
    originalRotatingSpeed += kDeveloperSpeedStep;
  }
  if (input.GetKeyDown(engine::Key::P)) {
    radius += kDeveloperRadiusStep;
    place();
  }
}

}  // namespace game
