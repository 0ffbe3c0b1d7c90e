/*
 * Looks up scenes, tags and layers by name and tests layer pairs against the collision masks.
 */
#include "engine/content/Project.h"

#include <algorithm>

namespace engine {

int ProjectSettings::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (scenes[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int ProjectSettings::LayerIndex(std::string_view name) const {
  // Unused layer numbers hold empty names, so an empty query would otherwise match one.
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; ++i) {
    if (layers[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

bool ProjectSettings::Collides(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kMaxLayers || layerB < 0 || layerB >= kMaxLayers) return false;
  // With a mask of 6 (binary 110), layers 1 and 2 give true and layer 0 gives false.
  return (collisionMasks[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

}  // namespace engine
