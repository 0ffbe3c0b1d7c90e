#pragma once
// The placing rule both orbit rings share: n objects evenly on a circle of `radius` around the
// pivot, one unit above it, object i at 360 / n × i degrees from the world's x axis toward z.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

void PlaceOnRing(const engine::Transform& pivot, const std::vector<engine::Ref<engine::GameObject>>& objects, float radius);

}  // namespace game
