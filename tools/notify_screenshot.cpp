// notify_screenshot: a picture of the Level scene with a banner sliding in and a pick-up popup
// rising over the hero (in the game both come from level events and pick-ups; here they are asked
// for at chosen frames). The hero lands, then at frame ASK the banner KEY is requested and the
// hero gains a defense bonus (its "+ %30 DEFENSE" popup); the picture is the last of FRAMES frames.
//   notify_screenshot OUT.png [FRAMES] [ASK] [KEY]
// Defaults: 500 frames, asked at frame 460, "massiveattack". Example, under Xvfb:
//   xvfb-run -s "-screen 0 540x960x24" build/tools/notify_screenshot /tmp/banner.png 500 460 boss

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "game/notifications/NotificationManager.h"
#include "game/player/PlayerController.h"
#include "tools/ScreenshotStart.h"

namespace {
long Number(const char* text, long fallback) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return end && *end == '\0' && n > 0 ? n : fallback;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: notify_screenshot OUT.png [FRAMES] [ASK] [KEY]\n");
    return 2;
  }
  const std::string out = argv[1];
  const long frames = argc > 2 ? Number(argv[2], 500) : 500;
  const long ask = argc > 3 ? Number(argv[3], 460) : 460;
  const std::string key = argc > 4 ? argv[4] : "massiveattack";

  tools::ScreenshotStart start = tools::StartLevelForScreenshot("notify_screenshot");
  if (!start.engine) return 1;
  engine::Engine* engine = start.engine.get();
  long frame = 0;
  engine::PlatformOptions po;
  po.maxFrames = frames;
  po.fixedStep = true;
  po.screenshotPath = out;
  po.afterFrame = [&](double) {
    if (++frame != ask) return true;
    game::NotificationManager* banners = game::NotificationManager::Instance.Get();
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    if (!banners || !hero) {
      std::fprintf(stderr, "notify_screenshot: the Level scene has no NotificationManager or character\n");
      return false;
    }
    banners->SetAndSpawnNewNotification(key);
    hero->AddDefense(0.3f);
    return true;
  };
  return engine::RunWindowed(*engine, po);
}
