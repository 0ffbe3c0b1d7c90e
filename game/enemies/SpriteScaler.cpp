/*
 * Shows an enemy's hit feedback on two tracks. ScaleUpAndDown starts two routines, one for the
 * marker's pop and one that hides marker and bar after a while. UpdateEnemySlider starts the delay
 * of the trailing layer, which OnUpdate carries on through startFadeOutTimer and then startToFade.
 * HideRoutine and ResetIndicator also end that delay, so a hidden bar has no catch-up pending.
 */
#include "game/enemies/SpriteScaler.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Renderers.h"
#include "engine/core/ui/Image.h"

namespace game {

namespace {
// The pop holds at full size for showDuration minus this (no hold with the default 0.5 s).
constexpr float kHoldOffsetSeconds = 0.5f;
// Below this opacity the trailing layer has caught up.
constexpr float kCaughtUpAlpha = 0.1f;
}  // namespace

DS_FIELDS(SpriteScaler) {
  r.Field("scaleAmount", &SpriteScaler::scaleAmount).Doc("growth beyond the resting scale, per axis");
  r.Field("scaleDuration", &SpriteScaler::scaleDuration).Min(0).Doc("seconds of growing, and of shrinking");
  r.Field("showDuration", &SpriteScaler::showDuration).Min(0).Doc("seconds visible after a hit");
  r.Field("spriteRenderer", &SpriteScaler::spriteRenderer).Doc("marker sprite; default: the one on this object");
  r.Field("originalScale", &SpriteScaler::originalScale).Doc("scale the marker shrinks back to");
  r.Field("enemySlider", &SpriteScaler::enemySlider).Doc("the health bar object");
  r.Field("firstFillImage", &SpriteScaler::firstFillImage).Doc("main layer of the bar");
  r.Field("secondFillImage", &SpriteScaler::secondFillImage).Doc("trailing layer of the bar");
  r.Field("secondImageFadeOutTime", &SpriteScaler::secondImageFadeOutTime)
      .Min(0)
      .Doc("quiet seconds before the trailing layer catches up");
}

void SpriteScaler::OnCreate() {
  // The colours are taken before the marker can first be reset: the pool switches its enemies off
  // right after making them, before they start.
  if (spriteRenderer.IsNull()) spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
  if (const engine::SpriteRenderer* sprite = spriteRenderer.Get()) originalColor = sprite->color;
  // The colour is read before any fade, since the fade overwrites the image's own opacity.
  if (const engine::Image* trailing = secondFillImage.Get()) secondImageOriginalColor = trailing->color;
}

void SpriteScaler::OnStart() {
  // The resting scale must be read before the next line sets it to zero, or each pop would grow
  // from nothing.
  startScale = transform().LocalScale();
  transform().SetLocalScale(engine::Vec3(0.0f));
  if (!spriteRenderer) spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
  if (const engine::SpriteRenderer* sprite = spriteRenderer.Get()) originalColor = sprite->color;
  SetSpriteEnabled(false);
}

void SpriteScaler::OnUpdate() {
  // Most markers are idle most frames: they then touch nothing but their own flags.
  if (!startFadeOutTimer && !startToFade) return;
  const float dt = engine().time().DeltaTime();
  if (startFadeOutTimer) {
    timerToFadeOut += dt;
    if (timerToFadeOut > secondImageFadeOutTime) {
      startFadeOutTimer = false;
      timerToFadeOut = 0.0f;
      startToFade = true;
    }
  }
  // This is a second test, not an else, so the catch-up begins in the same frame in which the
  // delay ends.
  if (startToFade) {
    engine::Image* trailing = secondFillImage.Get();
    engine::Color c = secondImageOriginalColor;
    // The opacity comes from this frame's length alone. At 0.016 s the product 1.6 is clamped to
    // 1, the opacity is 0, and the layer catches up at once.
    c.w = 1.0f - engine::Clamp01(100.0f * dt);
    if (trailing) trailing->color = c;
    if (c.w < kCaughtUpAlpha) {
      RestoreTrailingLayer();
      startToFade = false;
    }
  }
}

// An enemy switched off into a pool leaves its bar full and hidden for the next use.
void SpriteScaler::OnDisable() { ResetIndicator(); }

// Sets a level without any trailing effect, as at the start of a life.
void SpriteScaler::SetEnemyHealthSlider(float enemyHealthRatio) {
  if (engine::Image* main = firstFillImage.Get()) main->SetFillAmount(enemyHealthRatio);
  if (engine::Image* trailing = secondFillImage.Get()) trailing->SetFillAmount(enemyHealthRatio);
}

void SpriteScaler::UpdateEnemySlider(float enemyHealthRatio) {
  engine::Image* main = firstFillImage.Get();
  if (main) main->SetFillAmount(enemyHealthRatio);
  // The fill is read back from the image, so the test uses what the bar really shows; without a
  // main layer the ratio itself stands in.
  const float fill = main ? main->FillAmount() : enemyHealthRatio;
  // At zero the trailing layer drops at once and the delay is cancelled, so nothing is left to
  // catch up.
  if (fill <= 0.0f) {
    if (engine::Image* trailing = secondFillImage.Get()) trailing->SetFillAmount(0.0f);
    startFadeOutTimer = false;
    startToFade = false;
    return;
  }
  if (startFadeOutTimer) {
    // A further hit restarts the wait, so quick hits show as one drop: going from 1.0 to 0.8 to
    // 0.6 within the delay, the trailing layer stays at 1.0 and then falls to 0.6.
    timerToFadeOut = 0.0f;
  } else {
    startFadeOutTimer = true;
  }
}

void SpriteScaler::ScaleUpAndDown() {
  if (!gameObject().IsAlive()) return;
  // A pop still running is stopped first, or two routines would write the marker's scale in the
  // same frames.
  if (scaleRoutine_) StopRoutine(scaleRoutine_);
  SetSpriteEnabled(true);
  if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->transform().SetLocalScale(engine::Vec3(0.0f));
  // With a resting scale of 1 and a scaleAmount of 1.5 the marker grows to 2.5 on each axis.
  scaleRoutine_ = StartRoutine(ScaleRoutine(startScale + engine::Vec3(1.0f) * scaleAmount, scaleDuration));
  StartRoutine(HideRoutine(showDuration));
  ShowBar(true);
}

// Also ends the delay of the trailing layer, so OnUpdate does not change the bar after the reset.
void SpriteScaler::ResetIndicator() {
  if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) {
    sprite->transform().SetLocalScale(originalScale);
    sprite->color = originalColor;
  }
  startFadeOutTimer = false;
  startToFade = false;
  timerToFadeOut = 0.0f;
  if (engine::Image* main = firstFillImage.Get()) main->SetFillAmount(1.0f);
  if (engine::Image* trailing = secondFillImage.Get()) {
    trailing->SetFillAmount(1.0f);
    trailing->color = secondImageOriginalColor;
  }
  ShowBar(false);
}

engine::Routine SpriteScaler::ScaleRoutine(engine::Vec3 target, float duration) {
  engine::Transform* marker = spriteRenderer ? &spriteRenderer->transform() : &transform();
  const engine::Vec3 from = startScale;
  float elapsed = 0.0f;
  // A duration of 0 skips the loop, which avoids a division by zero, and the marker jumps straight
  // to the target.
  while (elapsed < duration) {
    marker->SetLocalScale(engine::Lerp(from, target, engine::Clamp01(elapsed / duration)));
    co_await engine::NextFrame{};
    elapsed += engine().time().DeltaTime();
  }
  // The elapsed time seldom lands exactly on the duration, so the end value is set outright.
  marker->SetLocalScale(target);
  // A showDuration of 0.5 gives no hold and 0.8 gives 0.3 s; with a scaleDuration of 0.1 the whole
  // pop then takes about 0.5 s.
  const float hold = showDuration - kHoldOffsetSeconds;
  if (hold > 0.0f) co_await engine::WaitSeconds{hold};
  elapsed = 0.0f;
  while (elapsed < duration) {
    marker->SetLocalScale(engine::Lerp(target, originalScale, engine::Clamp01(elapsed / duration)));
    co_await engine::NextFrame{};
    elapsed += engine().time().DeltaTime();
  }
  marker->SetLocalScale(originalScale);
}

engine::Routine SpriteScaler::HideRoutine(float seconds) {
  co_await engine::WaitSeconds{seconds};
  SetSpriteEnabled(false);
  startFadeOutTimer = false;
  startToFade = false;
  timerToFadeOut = 0.0f;
  // Both layers are made equal before hiding, so the next hit starts from the current health.
  RestoreTrailingLayer();
  ShowBar(false);
}

// The marker is hidden through its renderer, not its object, because that object may be the one
// this component runs on.
void SpriteScaler::SetSpriteEnabled(bool enabled) {
  if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetEnabled(enabled);
}

void SpriteScaler::ShowBar(bool shown) {
  if (engine::GameObject* bar = enemySlider.Get()) bar->SetActive(shown);
}

void SpriteScaler::RestoreTrailingLayer() {
  engine::Image* trailing = secondFillImage.Get();
  if (!trailing) return;
  trailing->color = secondImageOriginalColor;
  // The fill follows the main layer; without one only the colour is restored.
  if (const engine::Image* main = firstFillImage.Get()) trailing->SetFillAmount(main->FillAmount());
}

}  // namespace game
