/*
 * Builds the jagged line of a bolt between two objects. Reshape draws sideways offsets from a hash
 * of the bolt's own seed, and Simulate lays them out afresh between the current end positions at
 * every step, so the shape holds between refreshes while the ends move. The Effects system steps
 * the bolt while it is listed, from OnEnable to OnDisable.
 */
#include "engine/core/fx/LightningBolt.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/fx/Effects.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Maps the low 24 bits of the hash to -1..1: 0 gives -1 and 16777215 gives 1.
float Signed(uint32_t x) { return static_cast<float>(Hash(x) & 0xFFFFFF) / 8388607.5f - 1.0f; }

bool Present(const Ref<GameObject>& r) {
  GameObject* o = r.Get();
  return o && o->IsAlive();
}

}  // namespace

DS_FIELDS(LightningBolt) {
  r.Doc("A jagged line from a start object to an end object, shown while on and both ends are live.");
  r.Field("startObject", &LightningBolt::startObject);
  r.Field("endObject", &LightningBolt::endObject);
  r.Field("on", &LightningBolt::on);
  r.Field("segments", &LightningBolt::segments).Range(1, kMaxSegments);
  r.Field("jitter", &LightningBolt::jitter).Min(0).Doc("largest sideways offset, world units");
  r.Field("refreshSeconds", &LightningBolt::refreshSeconds).Min(0.001);
  r.Field("width", &LightningBolt::width).Min(0);
  r.Field("color", &LightningBolt::color);
}

void LightningBolt::OnCreate() {
  Handle h = GetHandle();
  // Seeding from the handle gives bolts shapes of their own without drawing from a random stream.
  seed_ = Hash(h.index * 2654435761u + h.generation);
  Reshape();
}

void LightningBolt::OnEnable() {
  system_ = &Effects::Of(engine());
  system_->Join(this);
}

void LightningBolt::OnDisable() {
  if (system_) system_->Leave(this);
  // A bolt that has left the list is no longer stepped, so its last points would otherwise stay in
  // Points().
  pointCount_ = 0;
}

void LightningBolt::SetStartObject(GameObject* object) { startObject = object; }
void LightningBolt::SetEndObject(GameObject* object) { endObject = object; }
GameObject* LightningBolt::EndObject() const { return endObject.Get(); }

bool LightningBolt::IsShown() const { return on && IsActiveAndEnabled() && Present(startObject) && Present(endObject); }

void LightningBolt::Reshape() {
  ++draws_;
  for (int i = 0; i <= kMaxSegments; ++i) {
    // One draw uses inputs 0 to 65 above its base, well under the 977 between draws, so successive
    // draws share none. Offsets are filled for kMaxSegments, so segments may change between
    // refreshes.
    uint32_t k = seed_ + draws_ * 977u + static_cast<uint32_t>(i) * 2u;
    offsets_[i] = Vec2(Signed(k), Signed(k + 1u));
  }
}

void LightningBolt::Simulate(float dt) {
  sinceRefresh_ += dt;
  if (sinceRefresh_ >= refreshSeconds) {
    // Starting from zero instead of subtracting means one redraw at most per step, however long
    // the step was.
    sinceRefresh_ = 0.0f;
    Reshape();
  }
  if (!IsShown()) {
    pointCount_ = 0;
    return;
  }
  const Vec3 a = startObject->transform().Position();
  const Vec3 b = endObject->transform().Position();
  const Vec3 along = b - a;
  Vec3 dir = Normalized(along);
  // Crossing with up fails for a nearly vertical bolt, so that case uses right instead.
  Vec3 side = Normalized(glm::cross(std::fabs(dir.y) < 0.95f ? kUp : kRight, dir));
  Vec3 lift = glm::cross(dir, side);
  if (!IsNonZero(dir)) side = lift = Vec3(0.0f);
  const int n = std::clamp(segments, 1, kMaxSegments);
  for (int i = 0; i <= n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(n);
    // With 8 segments and jitter 0.4 the middle point gets the full 0.4, the first one after the
    // start about 0.15.
    float envelope = std::sin(kPi * t) * jitter;  // the ends stay on their objects
    points_[i] = a + along * t + (side * offsets_[i].x + lift * offsets_[i].y) * envelope;
  }
  // The sine at the far end is not exactly zero in floats, so both ends are set outright.
  points_[0] = a;
  points_[n] = b;
  pointCount_ = n + 1;
}

}  // namespace engine
