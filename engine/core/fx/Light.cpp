/*
 * Describes the light's fields to the content system and keeps the light in the Effects list only
 * while it is enabled.
 */
#include "engine/core/fx/Light.h"

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/fx/Effects.h"

namespace engine {

DS_FIELDS(Light) {
  r.Doc("A point light.");
  r.Field("intensity", &Light::intensity).Min(0);
  r.Field("color", &Light::color);
  r.Field("range", &Light::range).Min(0).Doc("world units");
}

void Light::OnEnable() {
  system_ = &Effects::Of(engine());
  system_->Join(this);
}

void Light::OnDisable() {
  // Null if the light was never enabled.
  if (system_) system_->Leave(this);
}

}  // namespace engine
