#pragma once
// Removes its object a set time after it starts: short-lived effects and markers. Unless told to
// stay where it hangs, the object first becomes a top-level object at its world pose, so that a
// parent going away (a pooled enemy, a skill) neither takes it along early nor moves it.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace game {

class AutoDestroyAfterXSec : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<AutoDestroyAfterXSec>& r);

  // Seconds of game time from the start; 0 removes the object at the end of its first frame.
  float time = 0.0f;
  bool notChangeTheParent = false;

  void OnStart() override;
};

}  // namespace game
