#pragma once
// The reference floor of the frame benchmarks: the least work a frame of N chasing enemies and M
// bullets must do, written as plainly and as cache-friendly as it gets — structure-of-arrays
// state, one uniform grid rebuilt by counting sort every frame, no objects, no callbacks, no
// physics engine. Per frame, at 60 Hz:
//   seek        each enemy steers toward the hero (speed 3.5, acceleration 25) and moves;
//   separation  overlapping enemies (radius 0.45) are pushed half the overlap apart, each pair once,
//               found through the 3 x 3 cells around each enemy;
//   bullets     each bullet moves 37 u/s and tests the enemies in the cells it sweeps through; a
//               hit takes 1 health and spends the bullet, which is fired again from the hero; so is
//               one that flies farther than 14 units. An enemy out of health is put back on the ring.
// Nothing here is shared with the game; it only sets what the game's frame is measured against.

#include <cstdint>
#include <vector>

namespace bench_floor {

class FloorKernel {
 public:
  FloorKernel(int enemies, int bullets, uint64_t seed = 1);
  void Step(float dt);

  int Enemies() const { return static_cast<int>(x_.size()); }
  int Bullets() const { return static_cast<int>(bx_.size()); }
  long Hits() const { return hits_; }
  long Kills() const { return kills_; }

 private:
  float Random01();
  void PlaceOnRing(int i);
  void Fire(int b);
  void BuildGrid();

  // Enemies.
  std::vector<float> x_, z_, vx_, vz_;
  std::vector<int> health_;
  // Bullets.
  std::vector<float> bx_, bz_, bdx_, bdz_;
  // Grid: cell of each enemy, cell starts (prefix sums), enemy indexes sorted by cell.
  std::vector<int> cellOf_, cellStart_, sorted_;
  int gridW_ = 0;
  float cell_ = 0.0f, originX_ = 0.0f, originZ_ = 0.0f;
  float heroX_ = 0.0f, heroZ_ = 0.0f, heroAngle_ = 0.0f;
  uint64_t state_ = 0;
  long hits_ = 0, kills_ = 0;
};

}  // namespace bench_floor
