#include "engine/core/fx/DamageNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
  // Shown to a hundredth at most: float arithmetic leaves values such as 23.59999 that no one should
  // have to read. Written straight into the popup's own text.
  size_t n = 0;
  if (std::isfinite(value)) {
    double shown = std::round(static_cast<double>(value) * 100.0) / 100.0;
    if (shown == 0.0) shown = 0.0;  // no "-0"
    const int written = std::snprintf(p.text, sizeof(p.text), "%.10g", shown);
    n = written < 0 ? 0 : std::min(static_cast<size_t>(written), sizeof(p.text) - 1);
  } else {
    const std::string text = FormatFloat(value);
    n = std::min(text.size(), sizeof(p.text) - 1);
    std::memcpy(p.text, text.data(), n);
  }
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

namespace {
// Widest glyph advance of the digits, sign and point in the faces numbers are drawn with, in em.
constexpr float kAdvanceEm = 0.7f;
// Ascent plus descent, in em, and the room kept around the text on each side.
constexpr float kHeightEm = 1.2f;
constexpr float kRoomEm = 0.15f;
}  // namespace

Vec2 DamagePopupHalfExtent(const DamagePopup& popup) {
  const float em = popup.scale;
  return {0.5f * static_cast<float>(popup.textLength) * kAdvanceEm * em + kRoomEm * em,
          0.5f * kHeightEm * em + kRoomEm * em};
}

Vec3 DamagePopupDrawPosition(const DamagePopup& popup, const Mat4& viewProjection, Quat cameraRotation) {
  const Vec3 p = popup.position;
  const Vec4 clip = viewProjection * Vec4(p, 1.0f);
  if (!(clip.w > 1e-6f)) return p;
  const Vec2 ndc = Vec2(clip) / clip.w;
  const Vec3 right = cameraRotation * Vec3(1.0f, 0.0f, 0.0f);
  const Vec3 up = cameraRotation * Vec3(0.0f, 1.0f, 0.0f);
  const Vec2 half = DamagePopupHalfExtent(popup);
  // Across the view at one depth, screen position is linear in the world offset: NDC per unit.
  const Vec4 clipRight = viewProjection * Vec4(p + right, 1.0f);
  const Vec4 clipUp = viewProjection * Vec4(p + up, 1.0f);
  if (!(clipRight.w > 1e-6f) || !(clipUp.w > 1e-6f)) return p;
  const float perRight = std::fabs(clipRight.x / clipRight.w - ndc.x);
  const float perUp = std::fabs(clipUp.y / clipUp.w - ndc.y);
  const Vec2 reach(half.x * perRight, half.y * perUp);  // the text's half size on screen, in NDC
  if (!std::isfinite(reach.x) || !std::isfinite(reach.y) || perRight <= 0.0f || perUp <= 0.0f) return p;
  if (std::fabs(ndc.x) >= 1.0f + reach.x || std::fabs(ndc.y) >= 1.0f + reach.y) return p;
  // A text wider than the screen is centred on it.
  const auto inside = [](float v, float r) { return r >= 1.0f ? 0.0f : std::clamp(v, -1.0f + r, 1.0f - r); };
  const Vec2 shift(inside(ndc.x, reach.x) - ndc.x, inside(ndc.y, reach.y) - ndc.y);
  return p + right * (shift.x / perRight) + up * (shift.y / perUp);
}

}  // namespace engine
