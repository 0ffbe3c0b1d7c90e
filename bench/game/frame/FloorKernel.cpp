/*
 * Simulates a crowd chasing a circling hero who keeps a fixed number of bullets in the air. The
 * constructor sizes the arrays, then places enemies and bullets from one random sequence, so equal
 * arguments and time steps repeat the same run. Step moves the hero, steers the enemies, rebuilds
 * the grid, pushes overlapping enemies apart and then flies the bullets; the last two share that
 * grid, so it must be built after steering. Killed enemies and spent bullets reuse their slots, so
 * the arrays keep their size.
 */
#include "bench/game/frame/FloorKernel.h"

#include <algorithm>
#include <cmath>

namespace bench_floor {

namespace {
constexpr float kSpeed = 3.5f;
constexpr float kAcceleration = 25.0f;
constexpr float kRadius = 0.45f;
constexpr float kBulletSpeed = 37.0f;
constexpr float kBulletRange = 14.0f;
constexpr float kHitRadius = kRadius + 0.1f;
constexpr float kArenaHalf = 80.0f;
constexpr float kNearRing = 25.0f, kFarRing = 60.0f;
constexpr int kHealth = 60;
}  // namespace

FloorKernel::FloorKernel(int enemies, int bullets, uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {
  x_.resize(enemies);
  z_.resize(enemies);
  vx_.assign(enemies, 0.0f);
  vz_.assign(enemies, 0.0f);
  health_.assign(enemies, kHealth);
  for (int i = 0; i < enemies; ++i) PlaceOnRing(i);
  bx_.resize(bullets);
  bz_.resize(bullets);
  bdx_.resize(bullets);
  bdz_.resize(bullets);
  for (int b = 0; b < bullets; ++b) Fire(b);
  // A cell is as wide as the contact distance, 0.9, and wider than the hit radius, 0.55, so both
  // searches look just one cell out in each direction.
  cell_ = 2.0f * kRadius;
  gridW_ = static_cast<int>(std::ceil(2.0f * kArenaHalf / cell_)) + 1;
  originX_ = originZ_ = -kArenaHalf;
  cellOf_.resize(enemies);
  sorted_.resize(enemies);
  cellStart_.resize(static_cast<size_t>(gridW_) * gridW_ + 1);
}

float FloorKernel::Random01() {
  state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>((state_ >> 40) & 0xFFFFFF) / 16777216.0f;
}

void FloorKernel::PlaceOnRing(int i) {
  const float a = Random01() * 6.2831853f;
  const float d = kNearRing + (kFarRing - kNearRing) * Random01();
  x_[i] = std::clamp(heroX_ + std::cos(a) * d, -kArenaHalf + 1.0f, kArenaHalf - 1.0f);
  z_[i] = std::clamp(heroZ_ + std::sin(a) * d, -kArenaHalf + 1.0f, kArenaHalf - 1.0f);
  vx_[i] = vz_[i] = 0.0f;
  health_[i] = kHealth;
}

void FloorKernel::Fire(int b) {
  const float a = Random01() * 6.2831853f;
  bx_[b] = heroX_;
  bz_[b] = heroZ_;
  bdx_[b] = std::cos(a);
  bdz_[b] = std::sin(a);
}

void FloorKernel::BuildGrid() {
  const int n = Enemies();
  std::fill(cellStart_.begin(), cellStart_.end(), 0);
  for (int i = 0; i < n; ++i) {
    const int cx = std::clamp(static_cast<int>((x_[i] - originX_) / cell_), 0, gridW_ - 1);
    const int cz = std::clamp(static_cast<int>((z_[i] - originZ_) / cell_), 0, gridW_ - 1);
    const int c = cz * gridW_ + cx;
    cellOf_[i] = c;
    // Counting one slot up lets the running sum turn counts into starts: with three cells, enemies
    // in cells 0, 0 and 2 give 0 2 0 1, then 0 2 2 3.
    ++cellStart_[c + 1];
  }
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  // Counting sort; cellStart_[c] is used as the write cursor, then restored.
  for (int i = 0; i < n; ++i) sorted_[cellStart_[cellOf_[i]]++] = i;
  // Filling left each cursor at its cell's end, which is the next cell's start. Shifting from the
  // top down reads each entry before it is overwritten.
  for (size_t c = cellStart_.size() - 1; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
  cellStart_[0] = 0;
}

void FloorKernel::Step(float dt) {
  const int n = Enemies();
  // The hero walks a slow circle.
  heroAngle_ += dt * 0.1f;
  heroX_ = 10.0f * std::cos(heroAngle_);
  heroZ_ = 10.0f * std::sin(heroAngle_);
  // Seek.
  const float dv = kAcceleration * dt;
  for (int i = 0; i < n; ++i) {
    const float dx = heroX_ - x_[i], dz = heroZ_ - z_[i];
    const float len = std::sqrt(dx * dx + dz * dz);
    // Within 1.3 units the wanted velocity is zero, so enemies brake; this also keeps a zero
    // length out of the division.
    const float inv = len > 1.3f ? kSpeed / len : 0.0f;
    float ax = dx * inv - vx_[i], az = dz * inv - vz_[i];
    const float a = std::sqrt(ax * ax + az * az);
    if (a > dv) {
      ax *= dv / a;
      az *= dv / a;
    }
    vx_[i] += ax;
    vz_[i] += az;
    x_[i] += vx_[i] * dt;
    z_[i] += vz_[i] * dt;
  }
  // Separation on the grid, each overlapping pair once (the partner's index is larger).
  BuildGrid();
  const float minD = 2.0f * kRadius;
  for (int i = 0; i < n; ++i) {
    const int c = cellOf_[i];
    const int cx = c % gridW_, cz = c / gridW_;
    for (int oz = std::max(cz - 1, 0); oz <= std::min(cz + 1, gridW_ - 1); ++oz) {
      for (int ox = std::max(cx - 1, 0); ox <= std::min(cx + 1, gridW_ - 1); ++ox) {
        const int cc = oz * gridW_ + ox;
        for (int k = cellStart_[cc]; k < cellStart_[cc + 1]; ++k) {
          const int j = sorted_[k];
          if (j <= i) continue;
          const float dx = x_[j] - x_[i], dz = z_[j] - z_[i];
          const float d2 = dx * dx + dz * dz;
          if (d2 >= minD * minD || d2 < 1e-12f) continue;
          const float d = std::sqrt(d2);
          // Each partner moves a quarter of the overlap: at distance 0.5 the overlap is 0.4, both
          // move 0.1 and end 0.7 apart.
          const float push = 0.25f * (minD - d) / d;
          x_[i] -= dx * push;
          z_[i] -= dz * push;
          x_[j] += dx * push;
          z_[j] += dz * push;
        }
      }
    }
  }
  // Bullets: sweep this frame's segment through the cells it crosses (short: under one cell side
  // per half step, so two sample points cover it).
  const float step = kBulletSpeed * dt;
  for (int b = 0; b < Bullets(); ++b) {
    bool hit = false;
    for (int half = 0; half < 2 && !hit; ++half) {
      bx_[b] += bdx_[b] * step * 0.5f;
      bz_[b] += bdz_[b] * step * 0.5f;
      const int cx = static_cast<int>((bx_[b] - originX_) / cell_);
      const int cz = static_cast<int>((bz_[b] - originZ_) / cell_);
      for (int oz = std::max(cz - 1, 0); oz <= std::min(cz + 1, gridW_ - 1) && !hit; ++oz) {
        for (int ox = std::max(cx - 1, 0); ox <= std::min(cx + 1, gridW_ - 1) && !hit; ++ox) {
          const int cc = oz * gridW_ + ox;
          for (int k = cellStart_[cc]; k < cellStart_[cc + 1]; ++k) {
            const int j = sorted_[k];
            const float dx = x_[j] - bx_[b], dz = z_[j] - bz_[b];
            if (dx * dx + dz * dz < kHitRadius * kHitRadius) {
              ++hits_;
              if (--health_[j] <= 0) {
                ++kills_;
                // The grid still lists this enemy in its old cell until the next Step, but later
                // bullets measure against its new position.
                PlaceOnRing(j);
              }
              hit = true;
              break;
            }
          }
        }
      }
    }
    // Range is measured from where the hero is now, not from where the bullet was fired.
    const float fx = bx_[b] - heroX_, fz = bz_[b] - heroZ_;
    if (hit || fx * fx + fz * fz > kBulletRange * kBulletRange) Fire(b);
  }
}

}  // namespace bench_floor
