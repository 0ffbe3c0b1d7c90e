#include "GameWorld.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/content/Content.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/AnimatorController.h"
#include "game/GameSetup.h"
#include "game/flow/StoredValues.h"

namespace testing_support {

engine::Content* GameContent() {
  static std::string problems;
  static engine::Content* content = [] {
    auto* c = new engine::Content();  // kept to the end of the program: engines in static fixtures read it
    LoadGameContent(*c, problems);
    return c;
  }();
  if (problems.empty()) return content;
  // A fatal failure: a fixture's SetUp that gets here skips its test body.
  [] { FAIL() << "the game's content does not load:\n" << problems; }();
  return nullptr;
}

std::shared_ptr<const engine::AnimatorController> PlayerMachine() {
  static std::string problems;
  static std::shared_ptr<const engine::AnimatorController> machine = LoadPlayerMachine(problems);
  if (!problems.empty()) [] { FAIL() << problems; }();
  return machine;
}

GameWorld::GameWorld(InputScript input, engine::EngineOptions options) {
  options.echoLog = false;
  // The game's stored keys and their ranges, as the game itself hands them to its engine.
  if (options.settingsKeys.empty()) options.settingsKeys = game::StoredValues::Keys();
  engine_ = std::make_unique<engine::Engine>(options);
  logs_ = std::make_unique<LogCapture>(engine_->log());
  if (input) engine_->input().SetBackend(std::make_unique<engine::ScriptedInput>(std::move(input)));
  if (engine::Content* content = GameContent()) game::SetUpEngine(*engine_, *content);
}

GameWorld::~GameWorld() {
  logs_.reset();
  engine_.reset();
}

void GameWorld::Load(std::string_view name) {
  const int index = engine_->scenes().IndexOf(name);
  ASSERT_GE(index, 0) << "no scene named " << name;
  engine_->scenes().LoadImmediately(index);
}

void GameWorld::StepSeconds(float seconds) {
  engine_->Step(static_cast<int>(seconds / engine_->options().fixedFrameSeconds + 0.5f));
}

LevelWorld::LevelWorld(InputScript input, engine::EngineOptions options)
    : GameWorld(std::move(input), std::move(options)) {
  if (GameContent()) Load("Level");
}

}  // namespace testing_support
