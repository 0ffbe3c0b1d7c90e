#pragma once
// Camera shake by impulses. An ImpulseSource emits impulses (a landing, a slam, every shot); an
// ImpulseListener on the rendering camera sums the live ones, each shaped by its source's
// settings and decaying over its duration, and hands the sum to the render world as the camera's
// shake offset (or, with no render world, moves its own object by it). Impulses run on scaled
// time.
//
//   impulseSource->defaultVelocity = {0, -1, 0};
//   impulseSource->Emit();          // the source's own settings
//   impulseSource->Emit(0.2f);      // the same scaled by a strength: velocity x 0.2

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/fx/Effects.h"

namespace engine {

class ImpulseSource : public Component {
 public:
  static constexpr const char* kTypeName = "ImpulseSource";
  static void DescribeFields(TypeBuilder<ImpulseSource>& r);

  Vec3 defaultVelocity{0.0f, -1.0f, 0.0f};  // direction and size of the displacement (units)
  float amplitudeGain = 1.0f;
  float duration = 0.2f;    // seconds, > 0
  float frequency = 12.0f;  // shakes per second (Explosion, Rumble)
  ImpulseShape shape = ImpulseShape::Bump;
  float impactRadius = 0.0f;           // full strength within; 0: everywhere
  float dissipationDistance = 100.0f;  // fades to nothing this far beyond the radius

  // Emits with the default velocity; works whether or not the source's object is active.
  void Emit();
  // Emits with the default velocity times `strength`.
  void Emit(float strength);
  void EmitWithVelocity(Vec3 velocity);
};

class ImpulseListener : public Component {
 public:
  static constexpr const char* kTypeName = "ImpulseListener";
  static void DescribeFields(TypeBuilder<ImpulseListener>& r);

  float gain = 1.0f;
  // Also tilts the camera by this many degrees per unit of displacement (pitch from y, yaw from x).
  float rotationDegreesPerUnit = 0.0f;

  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

  // The summed displacement as of the last frame.
  Vec3 Offset() const { return offset_; }

 private:
  void ApplyToSelf(Vec3 offset);

  Vec3 offset_{0.0f};
  Vec3 applied_{0.0f};
  uint64_t appliedVersion_ = 0;
};

}  // namespace engine
