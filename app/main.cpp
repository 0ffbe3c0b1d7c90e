// dropstrike: the game, windowed or headless.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/content/Content.h"
#include "game/GameSetup.h"
#ifdef DS_HAVE_PLATFORM
#include "engine/platform/Platform.h"
#include "engine/platform/demo/Demo.h"
#endif

namespace {

struct RunStats {
  long frames = 0;
  double simSeconds = 0.0;   // wall time spent in RunFrame
  double worstFrameMs = 0.0;
};

int RunHeadless(engine::Engine& engine, const app::Options& options, RunStats& stats) {
  const float dt = engine.options().fixedFrameSeconds;
  long maxFrames = -1;
  if (options.frames) maxFrames = *options.frames;
  if (options.seconds) {
    long f = static_cast<long>(*options.seconds / dt + 0.5);
    maxFrames = maxFrames < 0 ? f : std::min(maxFrames, f);
  }
  if (maxFrames < 0) maxFrames = 60L * 60 * 30;  // a headless run without a limit stops after 30 minutes
  using Clock = std::chrono::steady_clock;
  for (long i = 0; i < maxFrames && !engine.QuitRequested(); ++i) {
    auto t0 = Clock::now();
    engine.RunFrame(dt);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    stats.simSeconds += ms / 1000.0;
    if (ms > stats.worstFrameMs) stats.worstFrameMs = ms;
    ++stats.frames;
  }
  return 0;
}

}  // namespace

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
  game::SetUpEngine(*engine, *content);
  int startScene = 0;
  if (!options.scene.empty() && options.scene != "demo") {
    startScene = engine->scenes().IndexOf(options.scene);
    if (startScene < 0) {
      std::fprintf(stderr, "dropstrike: no scene named \"%s\" in the build list\n", options.scene.c_str());
      return 2;
    }
  }

  if (!options.headless) {
#ifdef DS_HAVE_PLATFORM
    if (options.scene == "demo") {
      engine::BuildDemoScene(*engine);
    } else {
      engine->scenes().LoadImmediately(startScene);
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

  engine->scenes().LoadImmediately(startScene);
  RunStats stats;
  int rc = RunHeadless(*engine, options, stats);
  double gameTime = engine->time().Now();
  std::printf("summary: scene=%s frames=%ld game_time=%.2fs mean_frame=%.3fms worst_frame=%.3fms\n",
              engine->scenes().ActiveName().empty() ? "-" : engine->scenes().ActiveName().c_str(), stats.frames,
              gameTime, stats.frames ? stats.simSeconds * 1000.0 / static_cast<double>(stats.frames) : 0.0,
              stats.worstFrameMs);
  return rc;
}
