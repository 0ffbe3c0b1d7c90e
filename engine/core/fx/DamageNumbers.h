#pragma once
// DamageNumbers: floating damage numbers. Designers make a popup template with this component
// (colours, sizes, how long a number lives); the game calls Spawn on it for every hit. Numbers
// are plain records in the Effects system (Effects::DamagePopups()): each rises from where it was
// spawned, fades out over its last `fadeSeconds` and disappears after `lifetime` seconds of scaled
// time. The value is shown as given in the short float form ("0.9", "25").
//
// Spawn works on any DamageNumbers component that belongs to an object of the running engine,
// whether or not that object is active; it creates no objects. A popup template that is only a
// content template works through its prototype:
//   damagePopup->Prototype<engine::DamageNumbers>()->Spawn(engine(), position, value, critical);
//
// The renderer draws a number facing the camera, centred on DamagePopupDrawPosition(): a number
// near the screen's edge is drawn moved in just enough to be read whole.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;
struct DamagePopup;

class DamageNumbers : public Component {
 public:
  static constexpr const char* kTypeName = "DamageNumbers";
  static void DescribeFields(TypeBuilder<DamageNumbers>& r);

  float lifetime = 0.8f;     // seconds, > 0
  float fadeSeconds = 0.3f;  // the last part of the life over which it fades out
  float riseSpeed = 1.5f;    // units per second, upward
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  Color criticalColor{1.0f, 0.25f, 0.15f, 1.0f};
  float scale = 0.5f;  // text height in world units
  float criticalScale = 0.8f;
  float spread = 0.0f;  // random sideways offset at spawn, units

  // Shows `value` at `worldPosition` (critical: the critical look). Returns the record (valid
  // until the next Effects update).
  DamagePopup& Spawn(Vec3 worldPosition, float value, bool critical);
  // The same in `engine`, with this component's look; for components not in a scene (prototypes).
  DamagePopup& Spawn(Engine& engine, Vec3 worldPosition, float value, bool critical) const;
};

// Half the width and height of a popup's text in world units (its em height is `scale`): an
// upper bound on the drawn glyphs (DejaVu digits, bold ones included, advance under 0.7 em) with
// a little room around them.
Vec2 DamagePopupHalfExtent(const DamagePopup& popup);

// Where to draw `popup` (the centre of its camera-facing text) for a camera turned by
// `cameraRotation` whose `viewProjection` maps the world to clip space: its own position when the
// whole text is on screen; when part of it sticks out past an edge, moved across the view (along
// the camera's right and up, at the same depth) just enough to bring it inside. A number wholly
// off screen, or behind the camera, stays where it is: it is not near the edge.
Vec3 DamagePopupDrawPosition(const DamagePopup& popup, const Mat4& viewProjection, Quat cameraRotation);

}  // namespace engine
