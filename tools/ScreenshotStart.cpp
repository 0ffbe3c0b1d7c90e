/*
 * Prepares a visible engine with the Level scene for the screenshot tools. The engine is created
 * only once the content has loaded, so a null engine is the sign of failure. The content is
 * attached before the scene is looked up by name.
 */
#include "tools/ScreenshotStart.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "game/GameSetup.h"

namespace tools {

ScreenshotStart StartLevelForScreenshot(const char* tool) {
  ScreenshotStart start;
  game::RegisterAllTypes();
  start.content = std::make_unique<engine::Content>();
  if (!start.content->LoadFolder(engine::FindContentDir())) {
    std::fprintf(stderr, "%s: the content has problems (run content_check)\n", tool);
    start.content.reset();
    return start;
  }
  engine::EngineOptions eo;
  eo.seed = ScreenshotStart::kSeed;
  eo.headless = false;
  start.engine = std::make_unique<engine::Engine>(eo);
  game::SetUpEngine(*start.engine, *start.content);
  start.engine->scenes().LoadImmediately(start.engine->scenes().IndexOf("Level"));
  return start;
}

}  // namespace tools
