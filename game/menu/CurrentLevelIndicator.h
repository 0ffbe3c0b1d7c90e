#pragma once
// The hub's chapter display: the level data's planet with one boss figure per chapter on its
// markers; beaten chapters' figures lie dead on red markers, the current chapter's marker is green.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class MiniBossController;

class CurrentLevelIndicator : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<CurrentLevelIndicator>& r);

  // Where the planet is placed.
  engine::Ref<engine::GameObject> planetTransform;
  // One marker per chapter, each with a flat coloured picture (a SpriteRenderer on it or below it).
  std::vector<engine::Ref<engine::GameObject>> miniBossesTransforms;
  // The figures created on the markers, in chapter order.
  std::vector<engine::Ref<MiniBossController>> spawnedMiniBosses;

  // The newest indicator.
  static inline engine::Ref<CurrentLevelIndicator> Instance;

  void OnCreate() override;
  void OnStart() override;

  void SpawnPlanetAndMiniBosses();
  void CheckWhichBossDead();

 private:
  void ColourMarker(size_t index, engine::Color colour);
};

}  // namespace game
