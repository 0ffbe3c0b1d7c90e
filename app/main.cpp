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
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/GameSetup.h"
#include "game/flow/StoredValues.h"
#ifdef DS_HAVE_PLATFORM
#include "engine/platform/Platform.h"
#include "engine/platform/demo/Demo.h"
#endif

namespace {

// "Logo, Loading, ..., demo": what --scene accepts in this run.
std::string SceneNames(engine::Engine& engine) {
  // The separator goes in front of each name but the first, so the list needs no trimming at its
  // end.
  std::string names;
  for (int i = 0; i < engine.scenes().SceneCount(); ++i) names += (i ? ", " : "") + engine.scenes().SceneName(i);
#ifdef DS_HAVE_PLATFORM
  // The demo is built in code and is not in the scene list, so it is added by hand; with an empty
  // list it stands alone, without a comma.
  names += names.empty() ? "demo" : ", demo";
#endif
  return names;
}

}  // namespace

// Runs in stages that build on each other: options, log file, engine, registered types, content,
// engine setup, start scene, then the windowed or headless loop. Bad options, an unknown scene
// name or an unwritable log file give exit code 2; failures in content, display, stress setup or
// output files give 1. A windowed run that gets through passes on RunWindowed's own code.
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
  if (options.version) {
    std::printf("%s\n", app::VersionLine());
    return 0;
  }
#ifndef DS_HAVE_PLATFORM
  if (!options.screenshotFile.empty()) {
    std::fprintf(stderr,
                 "dropstrike: --screenshot needs the renderer, and this build has none (DS_BUILD_PLATFORM=OFF)\n");
    return 2;
  }
#endif

  // The log file takes every level from the first line on (the settings' own lines included).
  std::unique_ptr<std::ofstream> logFile;
  if (!options.logFile.empty()) {
    logFile = std::make_unique<std::ofstream>(options.logFile);
    if (!*logFile) {
      std::fprintf(stderr, "dropstrike: cannot write log file %s\n", options.logFile.c_str());
      return 2;
    }
  }

  engine::EngineOptions eo;
  eo.headless = options.headless;
  // A headless run without a seed uses 1, so its default is the same each time; a windowed one
  // takes the clock. The stress load, the bot and the run recorder are all handed this same value.
  eo.seed = options.seed.value_or(
      options.headless ? 1 : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  eo.settingsPath = options.settingsFile.empty() ? engine::Settings::DefaultPath() : options.settingsFile;
  eo.settingsKeys = game::StoredValues::Keys();
  eo.echoLevel = options.logLevel;
  if (logFile) {
    eo.logSink = [f = logFile.get()](engine::LogLevel level, std::string_view text) {
      *f << '[' << engine::ToString(level) << "] " << text << '\n';
      // Debug lines come every frame; the others are worth having on disk at once.
      if (level >= engine::LogLevel::Info) f->flush();
    };
  }
  // The two content modes return before a scene is loaded, so they skip the display check and also
  // work on a machine without a display.
  const bool runsGame = !options.checkContent && options.describeContentFile.empty();

#ifdef DS_HAVE_PLATFORM
  // Without a display a window would go to SDL's offscreen driver: nothing to see, a core burnt
  // until killed. Say so at once instead; draw offscreen only for a screenshot that asked.
  bool offscreen = false;
  if (runsGame && !options.headless) {
    // The engine does not exist yet, so the probe gets a log of its own. Its echo is off because
    // the reason is printed to stderr below; the log file still gets the probe's lines through the
    // same sink.
    engine::Log probeLog;
    probeLog.SetEchoToStderr(false);
    if (logFile) probeLog.AddSink(eo.logSink);
    std::string why;
    if (!engine::DisplayAvailable(probeLog, &why)) {
      if (options.screenshotFile.empty()) {
        std::fprintf(stderr, "dropstrike: %s; --headless plays without one\n", why.c_str());
        return 1;
      }
      if (!options.frames && !options.seconds && !options.levels) {
        std::fprintf(stderr,
                     "dropstrike: %s; a screenshot drawn offscreen needs --frames, --seconds or --levels "
                     "to end the run\n",
                     why.c_str());
        return 2;
      }
      offscreen = true;
    }
  }
#endif

  // Content is loaded once for the whole run and outlives the engine's scenes, which refer to it.
  auto content = std::make_unique<engine::Content>();
  // Locals are destroyed in reverse order, so the engine, declared after the content and the log
  // stream, goes first. The log sink holds a bare pointer to that stream; moving the stream's
  // declaration below this line would leave the pointer dangling during the engine's shutdown.
  auto engine = std::make_unique<engine::Engine>(eo);

  game::RegisterAllTypes();
  if (!options.describeContentFile.empty()) {
    std::ofstream out(options.describeContentFile);
    engine::DescribeContent(out);
    // A failed open is caught here too: the stream stays in its failed state through the writes.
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
  engine->log().Debug("Content folder: " + contentDir);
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
  // A scene named with --scene wins, which is how the same load is put on another scene, such as
  // Level.
  if (options.stress && options.scene.empty()) options.scene = app::StressLoad::kSceneName;
#ifdef DS_HAVE_PLATFORM
  const bool demo = options.scene == "demo";
#else
  // Without the platform "demo" is no special word: it goes through the lookup below like other
  // names.
  const bool demo = false;
#endif
  if (!options.scene.empty() && !demo) {
    startScene = engine->scenes().IndexOf(options.scene);
    if (startScene < 0) {
      std::fprintf(stderr, "dropstrike: --scene needs one of %s (got \"%s\")\n", SceneNames(*engine).c_str(),
                   options.scene.c_str());
      return 2;
    }
  }

  // Shared by the windowed and headless paths. It returns false only after printing the reason, so
  // callers just exit.
  auto loadStart = [&]() {
#ifdef DS_HAVE_PLATFORM
    if (demo) {
      engine::BuildDemoScene(*engine);
      return true;
    }
#endif
    engine->scenes().LoadImmediately(startScene);
    if (!options.stress) return true;
    const app::StressCounts counts{options.stress->enemies, options.stress->bullets};
    // Apply looks for the enemy pool and the hero in the active scene, so the scene must be loaded
    // first; it must also come before the first frame, since the pools fill at the sizes it sets.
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

  // The line goes to stdout before the file is tried, so a failed write loses only the file.
  auto finish = [&](const app::RunSummary& summary) {
    std::printf("%s\n", summary.Line().c_str());
    if (!options.summaryFile.empty() && !app::WriteSummaryFile(summary, options.summaryFile, error)) {
      std::fprintf(stderr, "dropstrike: %s\n", error.c_str());
      return false;
    }
    return true;
  };

  if (!options.headless) {
#ifdef DS_HAVE_PLATFORM
    if (!loadStart()) return 1;
    engine::PlatformOptions po;
    po.offscreen = offscreen;
    po.maxFrames = options.frames.value_or(-1);
    po.maxSeconds = options.seconds.value_or(-1.0);
    po.fixedStep = options.fixedStep;
    po.screenshotPath = options.screenshotFile;
    po.sdlInput = !options.autoplay;
    // A windowed run counts levels and writes a summary only when asked: a player's run has no
    // end but the window's close.
    const bool recorded = options.levels || !options.summaryFile.empty();
    std::unique_ptr<app::RunDriver> driver;
    if (recorded) {
      // A level count of 0 alone could not tell "no --levels" from a number, so has_value() is
      // passed beside it.
      driver = std::make_unique<app::RunDriver>(*engine, eo.seed, options.levels.value_or(0),
                                                options.levels.has_value(), "run");
      // The callback holds a bare pointer; the driver is declared outside this block so that it
      // lives through RunWindowed.
      po.afterFrame = [d = driver.get()](double frameMs) { return d->AfterFrame(frameMs); };
    }
    // The clock starts after the scene is loaded, so the wall time leaves loading out.
    const auto start = std::chrono::steady_clock::now();
    const int rc = engine::RunWindowed(*engine, po);
    if (!driver) return rc;
    const auto& r = driver->Recorder();
    // The first match names the end of the run. With --frames 600 --seconds 20, a run of 600
    // recorded frames ends as "frames", one of 450 as "seconds", and a quit request comes before
    // both.
    if (engine->QuitRequested()) {
      driver->Stop("quit");
    } else if (options.frames && r.Frames() >= *options.frames) {
      driver->Stop("frames");
    } else if (options.seconds) {
      driver->Stop("seconds");
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!finish(driver->Summary(wall, bot.get()))) return 1;
    return rc;
#else
    std::fprintf(stderr, "dropstrike: built without the window (DS_BUILD_PLATFORM=OFF); run with --headless\n");
    return 1;
#endif
  }

  if (!loadStart()) return 1;
  app::HeadlessLimits limits;
  limits.maxFrames = options.frames.value_or(-1);
  if (options.seconds) {
    // Bounded by the parser, so the frame count fits.
    const long f = static_cast<long>(*options.seconds / eo.fixedFrameSeconds + 0.5);
    // Must be set before maxFrames is overwritten: afterwards f could no longer be below it and
    // the flag would be lost. On a tie the frame limit gets the credit.
    limits.framesFromSeconds = limits.maxFrames < 0 || f < limits.maxFrames;
    limits.maxFrames = limits.maxFrames < 0 ? f : std::min(limits.maxFrames, f);
  }
  limits.levels = options.levels.value_or(0);
  const app::RunSummary summary = app::RunHeadless(*engine, limits, eo.seed, bot.get());
  if (!finish(summary)) return 1;
#ifdef DS_HAVE_PLATFORM
  // Drawn from the state the run ended in. The summary is already out, so a failure here changes
  // only the exit code.
  if (!options.screenshotFile.empty()) {
    if (!engine::WriteOffscreenScreenshot(*engine, options.screenshotFile, &error)) {
      std::fprintf(stderr, "dropstrike: screenshot not written: %s\n", error.c_str());
      return 1;
    }
    engine->log().Info("Screenshot written to " + options.screenshotFile);
  }
#endif
  return 0;
}
