#pragma once
// The start every screenshot tool shares: all content types registered, content/ loaded, a
// windowed engine on a fixed seed, and the Level scene loaded, so each tool only stages its
// picture and runs the frames.

#include <cstdint>
#include <memory>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"

namespace tools {

struct ScreenshotStart {
  static constexpr uint64_t kSeed = 7;

  // Declared before the engine: the engine refers to the content and goes first.
  std::unique_ptr<engine::Content> content;
  std::unique_ptr<engine::Engine> engine;
};

// Null members after telling stderr, as `tool`, that the content has problems.
ScreenshotStart StartLevelForScreenshot(const char* tool);

}  // namespace tools
