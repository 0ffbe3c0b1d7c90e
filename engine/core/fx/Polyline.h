#pragma once
// Polyline: a line through points set by game code (the mimic's attack legs). Plain data the
// renderer draws as a camera-facing ribbon. Points are world positions unless `useWorldSpace` is
// off (then local to the object). Setting points reuses the storage: no allocation once it has
// held the largest count.

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/fx/EffectsSlot.h"

namespace engine {

class Effects;

class Polyline : public Component {
 public:
  static constexpr const char* kTypeName = "Polyline";
  static void DescribeFields(TypeBuilder<Polyline>& r);

  std::vector<Vec3> points;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1.0f};
  Color endColor{1.0f};
  bool loop = false;
  bool useWorldSpace = true;

  void OnEnable() override;
  void OnDisable() override;

  void SetPositionCount(int count);  // new points start at the origin
  int PositionCount() const { return static_cast<int>(points.size()); }
  void SetPosition(int index, Vec3 p);  // out of range: ignored
  Vec3 GetPosition(int index) const;
  void SetPositions(std::span<const Vec3> p);
  Vec3 WorldPoint(int index) const;

 private:
  Effects* system_ = nullptr;
  EffectsSlot effectsSlot_;  // its place in the Effects list
  friend class Effects;
};

}  // namespace engine
