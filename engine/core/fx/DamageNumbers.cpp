#include "engine/core/fx/DamageNumbers.h"

#include <algorithm>
#include <cstring>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/fx/Effects.h"

namespace engine {

DS_FIELDS(DamageNumbers) {
  r.Doc("Floating damage numbers: the popup template the game spawns numbers from.");
  r.Field("lifetime", &DamageNumbers::lifetime).Min(0.01).Doc("seconds");
  r.Field("fadeSeconds", &DamageNumbers::fadeSeconds).Min(0).Doc("fades out over the last this many seconds");
  r.Field("riseSpeed", &DamageNumbers::riseSpeed).Doc("units per second, upward");
  r.Field("color", &DamageNumbers::color);
  r.Field("criticalColor", &DamageNumbers::criticalColor);
  r.Field("scale", &DamageNumbers::scale).Min(0).Doc("text height, world units");
  r.Field("criticalScale", &DamageNumbers::criticalScale).Min(0);
  r.Field("spread", &DamageNumbers::spread).Min(0).Doc("random sideways offset at spawn, units");
}

DamagePopup& DamageNumbers::Spawn(Vec3 worldPosition, float value, bool critical) {
  return Spawn(engine(), worldPosition, value, critical);
}

DamagePopup& DamageNumbers::Spawn(Engine& e, Vec3 worldPosition, float value, bool critical) const {
  Effects& fx = Effects::Of(e);
  if (spread > 0.0f) {
    Vec2 d = fx.EffectsRandom().InsideUnitCircle() * spread;
    worldPosition += Vec3(d.x, 0.0f, d.y);
  }
  DamagePopup& p = fx.AddDamagePopup();
  p.position = worldPosition;
  p.value = value;
  std::string text = FormatFloat(value);
  size_t n = std::min(text.size(), sizeof(p.text) - 1);
  std::memcpy(p.text, text.data(), n);
  p.text[n] = '\0';
  p.textLength = static_cast<uint8_t>(n);
  p.critical = critical;
  p.lifetime = std::max(0.01f, lifetime);
  p.fadeSeconds = fadeSeconds;
  p.riseSpeed = riseSpeed;
  p.color = critical ? criticalColor : color;
  p.baseAlpha = p.color.w;
  p.scale = critical ? criticalScale : scale;
  return p;
}

}  // namespace engine
