// skill_screenshot: a picture of the Level scene with a crowd closing in on the hero, who holds
// the named skills from the start (in the game skills come only from level-ups and chests). The
// crowd is the stress keeper's (app/StressLoad.h: the level's spawner plus enemies handed out 25 to
// 60 units away, the hero made unkillable at landing); the hero stands still.
//   skill_screenshot OUT.png [FRAMES] [SKILL NAME ...]
// FRAMES (default 900) are fixed-length frames; the names are skill-table records (default: the
// fireball ring, the shurikens and the frost aura). Example, under Xvfb:
//   xvfb-run -s "-screen 0 1280x1024x24" build/tools/skill_screenshot /tmp/skills.png 900 "Fireball Ring" Shuriken
//   "Frost Aura"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/StressLoad.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillController.h"
#include "tools/ScreenshotStart.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skill_screenshot OUT.png [FRAMES] [SKILL NAME ...]\n");
    return 2;
  }
  const std::string out = argv[1];
  long frames = 900;
  int firstName = 2;
  if (argc > 2) {
    char* end = nullptr;
    const long n = std::strtol(argv[2], &end, 10);
    if (end && *end == '\0' && n > 0) {
      frames = n;
      firstName = 3;
    }
  }
  std::vector<std::string> names(argv + firstName, argv + argc);
  if (names.empty()) names = {"Fireball Ring", "Shuriken", "Frost Aura"};

  tools::ScreenshotStart start = tools::StartLevelForScreenshot("skill_screenshot");
  if (!start.engine) return 1;
  engine::Engine* engine = start.engine.get();
  std::string error;
  if (!app::StressLoad::Apply(*engine, {150, 0}, tools::ScreenshotStart::kSeed, error, /*sizeEnemyPools=*/false)) {
    std::fprintf(stderr, "skill_screenshot: %s\n", error.c_str());
    return 1;
  }
  game::PlayerSkillController* skills = game::PlayerSkillController::Instance.Get();
  const game::SkillController* chooser = game::SkillController::Instance.Get();
  if (!skills || !chooser || !chooser->skillUIElements) {
    std::fprintf(stderr, "skill_screenshot: the Level scene has no skill inventory or skill table\n");
    return 1;
  }
  for (const std::string& name : names) {
    const game::SkillData* record = chooser->skillUIElements->FindByName(name);
    if (!record) {
      std::fprintf(stderr, "skill_screenshot: the skill table has no \"%s\"\n", name.c_str());
      return 2;
    }
    skills->CreateSkillObject(record->skillPrefab, record->skillType);
  }
  engine::PlatformOptions po;
  po.maxFrames = frames;
  po.fixedStep = true;
  po.screenshotPath = out;
  return engine::RunWindowed(*engine, po);
}
