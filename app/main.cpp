// dropstrike: the game, windowed or headless.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/RunSummary.h"
#include "app/StressLoad.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/content/Content.h"
#include "game/GameSetup.h"
#include "game/flow/StoredValues.h"
#ifdef DS_HAVE_PLATFORM
#include "engine/platform/Platform.h"
#include "engine/platform/demo/Demo.h"
#endif

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "dropstrike: %s\n%s", error.c_str(), app::Usage());
    return 2;
  }
  if (options.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }

  engine::EngineOptions eo;
  eo.headless = options.headless;
  eo.seed = options.seed.value_or(options.headless ? 1 : static_cast<uint64_t>(
                                                          std::chrono::system_clock::now().time_since_epoch().count()));
  eo.settingsPath = options.settingsFile.empty() ? engine::Settings::DefaultPath() : options.settingsFile;
  eo.settingsKeys = game::StoredValues::Keys();
  // Content is loaded once for the whole run and outlives the engine's scenes, which refer to it.
  auto content = std::make_unique<engine::Content>();
  auto engine = std::make_unique<engine::Engine>(eo);

  std::unique_ptr<std::ofstream> logFile;
  if (!options.logFile.empty()) {
    logFile = std::make_unique<std::ofstream>(options.logFile);
    if (!*logFile) {
      std::fprintf(stderr, "dropstrike: cannot write log file %s\n", options.logFile.c_str());
      return 2;
    }
    engine->log().AddSink([f = logFile.get()](engine::LogLevel level, std::string_view text) {
      *f << '[' << engine::ToString(level) << "] " << text << '\n';
      f->flush();
    });
  }

  game::RegisterAllTypes();
  if (!options.describeContentFile.empty()) {
    std::ofstream out(options.describeContentFile);
    engine::DescribeContent(out);
    if (!out) {
      std::fprintf(stderr, "dropstrike: cannot write %s\n", options.describeContentFile.c_str());
      return 1;
    }
    return 0;
  }
  const std::string contentDir = engine::FindContentDir();
  if (contentDir.empty()) {
    std::fprintf(stderr, "dropstrike: no content folder found (set DS_CONTENT_DIR, or run from the source tree)\n");
    return 1;
  }
  if (options.checkContent) return engine::CheckContent(contentDir, std::cout);

  if (!content->LoadFolder(contentDir)) {
    std::fprintf(stderr, "dropstrike: the content in %s has problems; the game will not start:\n", contentDir.c_str());
    content->Problems().Print(std::cerr);
    return 1;
  }
  // The stress scene is outside the build list; a stress run appends it for itself.
  if (options.stress) content->AppendToBuildList(app::StressLoad::kSceneName);
  game::SetUpEngine(*engine, *content);
  int startScene = 0;
  if (options.stress && options.scene.empty()) options.scene = app::StressLoad::kSceneName;
  if (!options.scene.empty() && options.scene != "demo") {
    startScene = engine->scenes().IndexOf(options.scene);
    if (startScene < 0) {
      std::fprintf(stderr, "dropstrike: no scene named \"%s\" in the build list\n", options.scene.c_str());
      return 2;
    }
  }

  auto loadStart = [&]() {
    engine->scenes().LoadImmediately(startScene);
    if (!options.stress) return true;
    const app::StressCounts counts{options.stress->enemies, options.stress->bullets};
    if (!app::StressLoad::Apply(*engine, counts, eo.seed, error)) {
      std::fprintf(stderr, "dropstrike: %s\n", error.c_str());
      return false;
    }
    return true;
  };

  std::unique_ptr<app::AutoplayBot> bot;
  if (options.autoplay) {
    bot = std::make_unique<app::AutoplayBot>(*engine, eo.seed);
    bot->Attach();
  }

  if (!options.headless) {
#ifdef DS_HAVE_PLATFORM
    if (options.scene == "demo") {
      engine::BuildDemoScene(*engine);
    } else if (!loadStart()) {
      return 1;
    }
    engine::PlatformOptions po;
    po.maxFrames = options.frames.value_or(-1);
    po.maxSeconds = options.seconds.value_or(-1.0);
    po.fixedStep = options.fixedStep;
    po.screenshotPath = options.screenshotFile;
    po.sdlInput = !options.autoplay;
    return engine::RunWindowed(*engine, po);
#else
    std::fprintf(stderr, "dropstrike: built without the window (DS_BUILD_PLATFORM=OFF); run with --headless\n");
    return 1;
#endif
  }

  if (!loadStart()) return 1;
  app::HeadlessLimits limits;
  limits.maxFrames = options.frames.value_or(-1);
  if (options.seconds) {
    const long f = static_cast<long>(*options.seconds / eo.fixedFrameSeconds + 0.5);
    limits.maxFrames = limits.maxFrames < 0 ? f : std::min(limits.maxFrames, f);
  }
  limits.levels = options.levels.value_or(0);
  const app::RunSummary summary = app::RunHeadless(*engine, limits, eo.seed, bot.get());
  std::printf("%s\n", summary.Line().c_str());
  if (!options.summaryFile.empty() && !app::WriteSummaryFile(summary, options.summaryFile, error)) {
    std::fprintf(stderr, "dropstrike: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
