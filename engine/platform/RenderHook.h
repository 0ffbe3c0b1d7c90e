#pragma once
// A component that adds its own draws to the frame's RenderList: debug overlays, the demo's
// interface until the UI widgets draw themselves. GL-free; only engine_platform code sees it,
// since RenderList is a platform type.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderList;

class RenderHook : public Component {
 public:
  // Called once per rendered frame while live, after the scene's renderers were added.
  // screenPixels is the framebuffer size.
  virtual void Draw(RenderList& list, Vec2 screenPixels) = 0;
};

}  // namespace engine
