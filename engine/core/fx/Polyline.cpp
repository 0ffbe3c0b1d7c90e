/*
 * Holds the points of a line and keeps the component in the Effects list while it is enabled; the
 * setters edit the array directly, and WorldPoint() works out a world position from it on each
 * call.
 */
#include "engine/core/fx/Polyline.h"

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/fx/Effects.h"

namespace engine {

DS_FIELDS(Polyline) {
  r.Doc("A line through points that game code sets.");
  r.Field("points", &Polyline::points);
  r.Field("startWidth", &Polyline::startWidth).Min(0);
  r.Field("endWidth", &Polyline::endWidth).Min(0);
  r.Field("startColor", &Polyline::startColor);
  r.Field("endColor", &Polyline::endColor);
  r.Field("loop", &Polyline::loop);
  r.Field("useWorldSpace", &Polyline::useWorldSpace);
}

void Polyline::OnEnable() {
  system_ = &Effects::Of(engine());
  system_->Join(this);
}

void Polyline::OnDisable() {
  if (system_) system_->Leave(this);
}

void Polyline::SetPositionCount(int count) { points.resize(static_cast<size_t>(std::max(0, count)), Vec3(0.0f)); }

void Polyline::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < PositionCount()) points[static_cast<size_t>(index)] = p;
}

Vec3 Polyline::GetPosition(int index) const {
  return index >= 0 && index < PositionCount() ? points[static_cast<size_t>(index)] : Vec3(0.0f);
}

// The span must not view `points` itself, since assign() may not read from the vector it is
// overwriting.
void Polyline::SetPositions(std::span<const Vec3> p) { points.assign(p.begin(), p.end()); }

Vec3 Polyline::WorldPoint(int index) const {
  // An index out of range reads as the zero vector, which in local mode maps to the object's own
  // origin.
  Vec3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace engine
