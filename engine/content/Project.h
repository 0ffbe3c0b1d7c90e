#pragma once
// content/project.json, parsed: the build list of scenes, the tags, the physics layers and which
// layer pairs report contacts. A plain struct so physics and tools can read it without JSON.
//
//   {
//     "scenes": ["Logo", "Loading", "Tutorial", "MainMenu", "Level"],   // build index = position
//     "tags": ["Untagged", "Player", ...],
//     "layers": ["Default", "Ground", ...],                               // layer number = position (< 32)
//     "collisions": { "Player": ["Ground", "Obstacle", ...], ... }        // symmetric; "*" = every layer
//   }

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ProjectSettings {
  static constexpr int kMaxLayers = 32;

  std::vector<std::string> scenes;
  std::vector<std::string> tags;
  std::array<std::string, kMaxLayers> layers;  // empty: unused layer number
  // Bit b of collisionMasks[a] is set when objects on layers a and b report contacts (symmetric).
  std::array<uint32_t, kMaxLayers> collisionMasks{};

  int SceneIndex(std::string_view name) const;  // -1 when not in the build list
  bool HasTag(std::string_view tag) const;
  int LayerIndex(std::string_view name) const;  // -1 when there is no such layer
  bool Collides(int layerA, int layerB) const;
};

}  // namespace engine
