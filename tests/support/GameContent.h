#pragma once
// The game's own content for tests and the benchmarks that replay them, without GoogleTest: the
// content folder loaded with every module's types, the character's animation machine, and the
// scripted hero that stands in for the Level scene's own character.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class AnimatorController;
class Content;
class GameObject;
class Scene;
}  // namespace engine

namespace game {
class PlayerMovement;
}  // namespace game

namespace testing_support {

// Registers every module's content types and loads content/ (or DS_CONTENT_DIR) into `content`;
// false with the full report (file, JSON path, what was expected) in `problems`.
bool LoadGameContent(engine::Content& content, std::string& problems);

// The game's own character machine, content/animators/player/PlayerAnimator.json; null with the
// report in `problems` when it does not read.
std::shared_ptr<const engine::AnimatorController> LoadPlayerMachine(std::string& problems);

// An object tagged "Player" that the test moves itself, in place of the character the Level
// scene's drone brings (the drone is switched off): its movement is switched off (only its Moving
// flag is used, set by the script), it carries the direction keeper and three spawn points that
// the scene's spawner is pointed at, and the play camera follows it.
struct ScriptedHero {
  engine::GameObject* player = nullptr;
  engine::GameObject* directionKeeper = nullptr;
  game::PlayerMovement* movement = nullptr;
};
// False with the reason in `problems` when the scene has no spawner to point at the hero.
bool PlaceScriptedHero(engine::Scene& scene, engine::Vec3 position, ScriptedHero& hero, std::string& problems);

}  // namespace testing_support
