/*
 * Turns a source's settings into impulse records held by the Effects system, and each late update
 * turns the live records into one displacement for the camera. Sources and listeners never refer
 * to each other: the Effects system is all they share. The listener either hands its offset to the
 * render world or adds it to its own transform, in which case it must take the last offset out
 * before adding the next.
 */
#include "engine/core/fx/CameraShake.h"

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/render/RenderWorld.h"

namespace engine {

DS_FIELDS(ImpulseSource) {
  r.Doc("Emits camera-shake impulses.");
  r.Field("defaultVelocity", &ImpulseSource::defaultVelocity).Doc("direction and size of the displacement");
  r.Field("amplitudeGain", &ImpulseSource::amplitudeGain).Min(0);
  r.Field("duration", &ImpulseSource::duration).Min(0.001).Doc("seconds");
  r.Field("frequency", &ImpulseSource::frequency).Min(0).Doc("shakes per second (Explosion, Rumble)");
  r.Field("shape", &ImpulseSource::shape);
  r.Field("impactRadius", &ImpulseSource::impactRadius).Min(0).Doc("full strength within; 0: everywhere");
  r.Field("dissipationDistance", &ImpulseSource::dissipationDistance).Min(0);
}

DS_FIELDS(ImpulseListener) {
  r.Doc("On the rendering camera: sums the live impulses into the camera's shake.");
  r.Field("gain", &ImpulseListener::gain).Min(0);
  r.Field("rotationDegreesPerUnit", &ImpulseListener::rotationDegreesPerUnit);
}

void ImpulseSource::Emit() { EmitWithVelocity(defaultVelocity); }

void ImpulseSource::Emit(float strength) { EmitWithVelocity(defaultVelocity * strength); }

// The settings are copied into the record, so changing or moving the source afterwards doesn't
// alter a shake already under way.
void ImpulseSource::EmitWithVelocity(Vec3 velocity) {
  Effects& fx = Effects::Of(engine());
  Impulse im;
  im.velocity = velocity * amplitudeGain;
  im.origin = transform().Position();
  im.startTime = fx.Now();
  im.duration = duration;
  im.frequency = frequency;
  im.impactRadius = impactRadius;
  im.dissipationDistance = dissipationDistance;
  im.shape = shape;
  fx.AddImpulse(im);
}

void ImpulseListener::OnEnable() {
  offset_ = applied_ = Vec3(0.0f);
  Effects::Of(engine());
}

// Clears the shake wherever it went; otherwise the last offset would stay on the camera.
void ImpulseListener::OnDisable() {
  if (RenderWorld* world = RenderWorld::Of(engine())) {
    world->SetShakeOffset(Vec3(0.0f), Vec3(0.0f));
  } else {
    ApplyToSelf(Vec3(0.0f));
  }
  offset_ = Vec3(0.0f);
}

void ImpulseListener::ApplyToSelf(Vec3 offset) {
  Transform& t = transform();
  // Take our previous offset back out, unless someone placed the object since.
  Vec3 base = t.LocalPosition();
  // An unchanged version means the position still contains our offset. With 0.2 applied at 5.0 the
  // object stands at 5.2; a new offset of 0.1 starts from 5.0 again and gives 5.1.
  if (t.Version() == appliedVersion_) base -= applied_;
  t.SetLocalPosition(base + offset);
  applied_ = offset;
  // Read after our own write, or that write would look like someone else's and the offsets would
  // pile up.
  appliedVersion_ = t.Version();
}

void ImpulseListener::OnLateUpdate() {
  // Taking out `applied_` keeps our own shake from changing the distance to the impulses.
  offset_ = Effects::Of(engine()).ImpulseDisplacement(transform().Position() - applied_) * gain;
  // At 2 degrees per unit, an offset of (0.5, -1, 0) gives a pitch of 2 and a yaw of 1.
  Vec3 tilt(-offset_.y * rotationDegreesPerUnit, offset_.x * rotationDegreesPerUnit, 0.0f);
  if (RenderWorld* world = RenderWorld::Of(engine())) {
    world->SetShakeOffset(offset_, tilt);
  } else {
    ApplyToSelf(offset_);
  }
}

}  // namespace engine
