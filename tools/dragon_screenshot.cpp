// dragon_screenshot: a picture of chapter 4's Level scene (the volcano) with the dragon come at the
// clock's end, its fireball rain on the way down onto the red circles around the hero.
//   dragon_screenshot OUT.png [FRAMES_AFTER_THE_RAIN]
// FRAMES_AFTER_THE_RAIN (default 42: the circles are laid, the fireballs made at 30 and falling)
// are fixed-length frames between the rain's start and the picture. Example, under Xvfb:
//   xvfb-run -s "-screen 0 720x1280x24" build/tools/dragon_screenshot /tmp/dragon.png

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "game/bosses/DragonBoss.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StoredValues.h"
#include "tools/ScreenshotStart.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dragon_screenshot OUT.png [FRAMES_AFTER_THE_RAIN]\n");
    return 2;
  }
  long frames = 42;
  if (argc > 2) {
    char* end = nullptr;
    const long n = std::strtol(argv[2], &end, 10);
    if (!end || *end != '\0' || n <= 0) {
      std::fprintf(stderr, "dragon_screenshot: FRAMES_AFTER_THE_RAIN must be a whole number > 0 (got \"%s\")\n",
                   argv[2]);
      return 2;
    }
    frames = n;
  }
  tools::ScreenshotStart start = tools::StartLevelForScreenshot("dragon_screenshot");
  if (!start.engine) return 1;
  engine::Engine* engine = start.engine.get();
  // The chapter is read when the level is built: the scene is built again for chapter 4.
  game::StoredValues::CurrentChapter.Write(engine->settings(), 4);
  engine->scenes().LoadImmediately(engine->scenes().IndexOf("Level"));
  // The drop-in and landing, then the clock run out: the spawner brings the chapter's boss.
  engine->Step(60 * 8);
  game::LevelManager* level = game::LevelManager::Instance.Get();
  if (!level) {
    std::fprintf(stderr, "dragon_screenshot: the Level scene has no level clock\n");
    return 1;
  }
  level->levelTimer = level->levelTimeToEnd - 0.01f;
  engine->Step(2);
  game::DragonBoss* dragon = engine->scene().FindObjectOfType<game::DragonBoss>();
  engine::GameObject* hero = engine->scene().FindWithTag("Player");
  if (!dragon || !hero) {
    std::fprintf(stderr, "dragon_screenshot: no dragon came (is it chapter 4's boss?)\n");
    return 1;
  }
  // In the picture: a little ahead of the hero and to the side, facing him.
  const engine::Vec3 at = hero->transform().Position();
  dragon->transform().SetPosition(at + engine::Vec3(4.0f, 0.0f, 7.0f));
  dragon->transform().SetRotation(engine::LookRotation(engine::Normalized(engine::Vec3(-4.0f, 0.0f, -7.0f))));
  dragon->cooldownAttackTime = 1e6f;
  dragon->AreaFallAttack();
  engine::PlatformOptions po;
  po.maxFrames = frames;
  po.fixedStep = true;
  po.screenshotPath = argv[1];
  return engine::RunWindowed(*engine, po);
}
