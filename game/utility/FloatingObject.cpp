/*
 * Moves the object each frame towards one of two heights and flips its direction flag near that
 * height. Only y is steered; x and z are taken from the current position.
 */
#include "game/utility/FloatingObject.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

DS_FIELDS(FloatingObject) {
  r.Doc("Bobs its object between two world heights.");
  r.Field("minYaxis", &FloatingObject::minYaxis).Doc("world height of the lower end");
  r.Field("maxYaxis", &FloatingObject::maxYaxis).Doc("world height of the upper end");
  r.Field("dir", &FloatingObject::dir).Doc("true: starts moving up");
  r.Field("animSpeed", &FloatingObject::animSpeed).Min(0).Doc("units per second");
}

void FloatingObject::OnUpdate() {
  engine::Transform& t = transform();
  const engine::Vec3 p = t.Position();
  // This frame still heads for the end it was heading for; a turn shows from the next frame on.
  const float heading = dir ? maxYaxis : minYaxis;
  // With ends at 1 and 3, a rising object at 2.85 is within 0.2 of the top: the flag flips, yet
  // this frame still climbs towards 3.
  if (dir) {
    if (std::fabs(p.y - maxYaxis) <= kTurnDistance) dir = false;
  } else if (std::fabs(p.y - minYaxis) <= kTurnDistance) {
    dir = true;
  }
  // MoveTowards stops at its target, so a long frame cannot overshoot the end.
  const engine::Vec3 next =
      engine::MoveTowards(p, engine::Vec3(p.x, heading, p.z), animSpeed * engine().time().DeltaTime());
  if (next != p) t.SetPosition(next);
}

}  // namespace game
