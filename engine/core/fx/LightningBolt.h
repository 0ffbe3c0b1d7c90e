#pragma once
// LightningBolt: a jagged line effect from a start object to an end object (the tesla tower's
// strikes). Shown while on and both ends are live; the jagged points are redrawn every
// `refreshSeconds` of scaled time and follow the ends in between.

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/fx/EffectsSlot.h"

namespace engine {

class Effects;
class GameObject;

class LightningBolt : public Component {
 public:
  static constexpr const char* kTypeName = "LightningBolt";
  static constexpr int kMaxSegments = 32;
  static void DescribeFields(TypeBuilder<LightningBolt>& r);

  Ref<GameObject> startObject;
  Ref<GameObject> endObject;
  bool on = true;
  int segments = 8;     // 1..kMaxSegments
  float jitter = 0.4f;  // largest sideways offset of a point, world units
  float refreshSeconds = 0.05f;
  float width = 0.08f;
  Color color{0.6f, 0.8f, 1.0f, 1.0f};

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetStartObject(GameObject* object);
  // nullptr clears it (the bolt then shows nothing).
  void SetEndObject(GameObject* object);
  GameObject* EndObject() const;
  void SetOn(bool value) { on = value; }
  bool IsOn() const { return on; }

  // On, live, and both ends present and active: what the renderer draws.
  bool IsShown() const;
  // World points from start to end (segments + 1 of them) as of the last update; empty when not shown.
  std::span<const Vec3> Points() const { return {points_.data(), static_cast<size_t>(pointCount_)}; }

  void Simulate(float dt);

 private:
  void Reshape();

  std::array<Vec3, kMaxSegments + 1> points_{};
  std::array<Vec2, kMaxSegments + 1> offsets_{};  // sideways, in the bolt's own frame
  int pointCount_ = 0;
  float sinceRefresh_ = 0.0f;
  uint32_t seed_ = 0;
  uint32_t draws_ = 0;
  Effects* system_ = nullptr;
  EffectsSlot effectsSlot_;  // its place in the Effects list
  friend class Effects;
};

}  // namespace engine
