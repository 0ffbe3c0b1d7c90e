#include "GameContent.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/AnimatorController.h"
#include "engine/core/render/Camera.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/PlayerMovement.h"

namespace testing_support {

bool LoadGameContent(engine::Content& content, std::string& problems) {
  game::RegisterAllTypes();
  const std::string dir = engine::FindContentDir();
  if (dir.empty()) {
    problems = "no content folder (DS_CONTENT_DIR is not set and no content/ beside the program)";
    return false;
  }
  // On success `problems` is left untouched, so callers that test it for emptiness should pass in
  // an empty string.
  if (content.LoadFolder(dir)) return true;
  std::ostringstream s;
  content.Problems().Print(s);
  problems = s.str();
  return false;
}

std::shared_ptr<const engine::AnimatorController> LoadPlayerMachine(std::string& problems) {
  const std::string path = engine::FindContentDir() + "/animators/player/PlayerAnimator.json";
  std::ifstream in(path);
  if (!in) {
    problems = "cannot read " + path;
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  engine::AnimatorControllerDesc desc;
  std::vector<engine::AnimatorProblem> found;
  std::shared_ptr<const engine::AnimatorController> built;
  // Parsing and building add to the same list, and building is skipped when parsing fails.
  if (engine::ParseAnimatorController(text.str(), desc, found)) built = engine::AnimatorController::Build(desc, &found);
  std::ostringstream report;
  for (const engine::AnimatorProblem& p : found) report << path << ": " << p.path << ": " << p.message << "\n";
  // The report is assigned even when the machine was built, so a non-null result can still come
  // with problems.
  problems = report.str();
  // Guarantees that a null result never arrives with an empty report.
  if (!built && problems.empty()) problems = path + ": does not build";
  return built;
}

bool PlaceScriptedHero(engine::Scene& scene, engine::Vec3 position, ScriptedHero& hero, std::string& problems) {
  if (engine::GameObject* drone = scene.Find("LevelDrone")) drone->SetActive(false);
  hero.player = scene.CreateObject("Player");
  hero.player->tag = "Player";
  hero.movement = hero.player->AddComponent<game::PlayerMovement>();
  hero.movement->SetEnabled(false);
  hero.directionKeeper = scene.CreateObject("DirectionKeeper", &hero.player->transform());
  std::vector<engine::Ref<engine::GameObject>> points;
  for (int i = 0; i < 3; ++i) {
    points.emplace_back(scene.CreateObject("SpawnPoint" + std::to_string(i), &hero.player->transform()));
  }
  // The direction keeper and spawn points are children of the player, so this moves them too.
  hero.player->transform().SetPosition(position);
  auto* spawner = scene.FindObjectOfType<game::EnemySpawner>();
  // By now the drone is off and the hero has been created; a false return does not undo either. A
  // missing play camera, by contrast, is not an error.
  if (!spawner) {
    problems = "the scene has no enemy spawner to point at the scripted hero";
    return false;
  }
  spawner->spawnPoints = points;
  spawner->player = hero.directionKeeper;
  if (engine::GameObject* cam = scene.Find("PlayCam")) {
    if (auto* rig = cam->GetComponent<engine::VirtualCamera>()) {
      rig->follow = hero.player;
      rig->followOffset = {0.0f, 24.0f, -12.0f};
    }
  }
  return true;
}

}  // namespace testing_support
