#include "game/utility/Lerper.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/fx/Light.h"

namespace game {

DS_FIELDS(Lerper) {
  r.Doc("Pulses a light's intensity between two values for as long as the object lives.");
  r.Field("startValue", &Lerper::startValue).Min(0);
  r.Field("endValue", &Lerper::endValue).Min(0);
  r.Field("lerpDuration", &Lerper::lerpDuration).Min(0).Doc("seconds of each half");
  r.Field("mineLight", &Lerper::mineLight).Required().Doc("the light whose intensity it drives");
}

void Lerper::OnStart() { BeginHalf(startValue, endValue); }

void Lerper::OnUpdate() {
  // A half ends on the step after the one that measured lerpDuration or more (that step set the
  // end value exactly); the next half starts on the same frame, from where the last one ended.
  if (!(elapsed_ < lerpDuration)) {
    BeginHalf(to_, from_);
    return;
  }
  Step();
}

void Lerper::BeginHalf(float from, float to) {
  from_ = from;
  to_ = to;
  halfStart_ = engine().time().Now();
  elapsed_ = 0.0f;
  Step();
}

void Lerper::Step() {
  elapsed_ = static_cast<float>(engine().time().Now() - halfStart_);
  const float t = lerpDuration > 0.0f ? engine::Clamp01(elapsed_ / lerpDuration) : 1.0f;
  if (engine::Light* light = mineLight.Get()) light->SetIntensity(from_ + (to_ - from_) * t);
}

}  // namespace game
