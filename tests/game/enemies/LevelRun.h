#pragma once
// The Level scene from content, played without the character's own step: the script puts an
// object tagged "Player" (with the spawn points and the direction keeper the spawner expects) at
// the arena's centre, raises CharacterLanded, walks it round the arena with pauses, shoots the
// nearest enemy now and then as its weapons would, and records what the enemies do.
// Used by the end-to-end test and by the benchmark of the same run.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {
class PlayerMovement;
class EnemyPool;
class EnemySpawner;
class LevelManager;
}  // namespace game

namespace enemy_test {

struct LevelRunFigures {
  int spawned = 0;
  int burstSpawned = 0;  // on the burst ring
  int peakAlive = 0;
  int returned = 0;                 // back in the pool, by death or recycling
  int bursts = 0;                   // bursts started
  int shots = 0;                    // hits of the script's weapon
  std::vector<float> stageTimes;    // clock values of the StageCompleted frames
  std::vector<float> bossTimes;     // clock values of the BossStage frames
  float spawningStoppedAt = -1.0f;  // game time of the last spawn
  // Per stage (0..4, 5 = after the boss stage): spawns per pool name.
  std::array<std::map<std::string, int>, 6> kindsPerStage;
  // Spawn steps per 60 s of game time after landing.
  std::vector<int> spawnsPerMinute;
  // Spawns outside bursts while the character walks or stands, and how many of them lay in the
  // escape-way fan (90 degrees around its heading).
  int spawnedWhileMoving = 0;
  int aheadWhileMoving = 0;
  int spawnedWhileStanding = 0;
  int aheadWhileStanding = 0;
  // Distances of the live enemies from the character, sampled every second after landing.
  double distanceSum = 0.0;
  long distanceSamples = 0;
  long attackingSamples = 0;  // of those, enemies attacking (close enough to strike or shoot)
  int onRing = 0;             // at circleRadius from the character
  // Elsewhere: placed by its agent on the nearest walkable point (it was put inside an obstacle).
  int offRing = 0;
};

class LevelRun {
 public:
  explicit LevelRun(uint64_t seed = 1);
  ~LevelRun();

  // Loads content and the Level scene and places the character; false (with the report in
  // `problems`) when content does not load.
  bool Load(std::string& problems);
  // One frame of the script and the engine.
  void Frame();
  // The level clock is over and spawning has had time to stop.
  bool Done();
  double GameTime();

  engine::Content content;  // outlives the engine, whose teardown still reads its records
  engine::Engine engine;
  game::LevelManager* level = nullptr;
  game::EnemyPool* pool = nullptr;
  game::EnemySpawner* spawner = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* directionKeeper = nullptr;
  game::PlayerMovement* movement = nullptr;
  LevelRunFigures figures;
  bool landed = false;

  static constexpr float kLandingSeconds = 6.0f;
  static constexpr float kAfterBossSeconds = 30.0f;

 private:
  class Recorder;
  void MovePlayer(float t, float dt);
  void Shoot();
  void SampleDistances();

  Recorder* recorder_ = nullptr;
  float shootTimer_ = 0.0f;
  long sampleFrame_ = 0;
  float angle_ = 0.0f;
  bool burstRunning_ = false;
};

}  // namespace enemy_test
