#pragma once
// Trail: a ribbon left behind a moving object (a gem flying to the character, a thrown star, a
// missile's smoke). While emitting, a point is added whenever the object has moved
// `minVertexDistance` from the last one; every point fades out over `time` seconds (scaled).
//
// Shown and hidden by activating its object; showing starts a fresh trail (no streak from where
// it was last seen). Detach() lets it outlive its carrier: it leaves its parent where it is,
// stops emitting and destroys its object once its last point has faded. With `autodestruct` set
// in content the same happens to a trail that stops emitting.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/fx/EffectsSlot.h"

namespace engine {

class Effects;

struct TrailPoint {
  Vec3 position{0.0f};  // world
  float age = 0.0f;     // seconds
};

class Trail : public Component {
 public:
  static constexpr const char* kTypeName = "Trail";
  static void DescribeFields(TypeBuilder<Trail>& r);

  float time = 0.5f;  // seconds a point lasts, > 0
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;  // at the head (world units)
  float endWidth = 0.0f;    // at the tail
  Color startColor{1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  bool emitting = true;
  bool autodestruct = false;  // destroy the object once not emitting and fully faded
  int maxPoints = 64;         // the pool; the oldest point is dropped beyond it
  bool additive = false;

  Trail() = default;
  Trail(const Trail& other);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  // Unparents (keeping the world pose), stops emitting and removes the object after fading.
  void Detach();
  void Clear();

  // Points from the oldest (tail) to the newest; the head is the object's position while emitting.
  int PointCount() const { return count_; }
  const TrailPoint& Point(int i) const { return points_[(start_ + i) % points_.size()]; }
  Vec3 HeadPosition() const;
  // 0 at the head, 1 at a point about to vanish.
  float Fade(const TrailPoint& p) const { return time > 0.0f ? std::min(1.0f, p.age / time) : 1.0f; }

  void Simulate(float dt);

 private:
  void EnsurePool();
  void PushPoint(Vec3 p);

  std::vector<TrailPoint> points_;  // ring
  int start_ = 0;
  int count_ = 0;
  bool hadPoints_ = false;
  Effects* system_ = nullptr;
  EffectsSlot effectsSlot_;  // its place in the Effects list
  friend class Effects;
};

}  // namespace engine
