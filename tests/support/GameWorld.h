#pragma once
// Fixtures for the game's tests: the game's own content loaded once per test program, the
// character's animation machine, and an engine set up as the game sets it up (its log captured,
// its input scripted by the test), optionally with the Level scene booted.
//
//   testing_support::LevelWorld level([this](uint64_t, engine::InputFrame& f) { f.moveAxis = keys_; });
//   level.StepSeconds(6.0f);  // the drone has dropped the hero

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "tests/support/GameContent.h"
#include "tests/support/LogCapture.h"

namespace engine {
class Content;
struct InputFrame;
}  // namespace engine

namespace testing_support {

// The game's content, loaded on the first call and shared by every later one (engines only read
// it). When it does not load, the calling test fails (fatally, so a fixture's SetUp skips the
// test's body) with the full report, and this returns null.
engine::Content* GameContent();

// The game's own character machine; a test that cannot read it fails fatally.
std::shared_ptr<const engine::AnimatorController> PlayerMachine();

using InputScript = std::function<void(uint64_t frame, engine::InputFrame& state)>;

// An engine on the game's content with the game's systems, the log captured (unexpected warnings
// fail the test) and, given an `input` script, the device state written by it each frame.
// Content that does not load fails the test; engine() still works, on no scenes.
class GameWorld {
 public:
  explicit GameWorld(InputScript input = {}, engine::EngineOptions options = {});
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  engine::Engine& engine() { return *engine_; }
  LogCapture& logs() { return *logs_; }
  // Loads the content's scene `name` at once; fails the test when there is none.
  void Load(std::string_view name);
  void StepSeconds(float seconds);

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<LogCapture> logs_;
};

// A GameWorld with the Level scene booted: the drone is about to bring the scene's own hero in.
class LevelWorld : public GameWorld {
 public:
  explicit LevelWorld(InputScript input = {}, engine::EngineOptions options = {});
};

}  // namespace testing_support
