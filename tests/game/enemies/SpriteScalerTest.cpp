// The hit marker's pop and the two-layer health bar.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Renderers.h"
#include "engine/core/ui/Image.h"
#include "game/enemies/SpriteScaler.h"
#include "tests/support/LogCapture.h"

using engine::GameObject;
using engine::Image;
using engine::Vec3;
using game::SpriteScaler;

namespace {

// An enemy with a hit marker and a health bar of two fill layers. The scaler gets its images and
// sizes before EndBuild attaches the marker to the enemy; the first Step lets it start, and only
// then is the bar set to full. The log capture is declared after the engine because it holds the
// engine's log, so it is also destroyed first.
struct Marker {
  Marker() {
    GameObject* enemy = engine.scene().CreateObject("Enemy");
    GameObject* indicator = engine.scene().BeginBuild("TargetIndicator");
    indicator->transform().SetLocalScale(Vec3(1.2f));
    sprite = indicator->AddComponent<engine::SpriteRenderer>();
    sprite->color = {0.9f, 0.2f, 0.2f, 1.0f};
    scaler = indicator->AddComponent<SpriteScaler>();
    scaler->originalScale = Vec3(1.2f);
    scaler->secondImageFadeOutTime = 0.25f;
    bar = engine.scene().CreateObject("HealthBar", &enemy->transform(), false);
    trailing = engine.scene().CreateObject("TrailFill", &bar->transform())->AddComponent<Image>();
    trailing->color = {1.0f, 1.0f, 1.0f, 1.0f};
    main = engine.scene().CreateObject("Fill", &bar->transform())->AddComponent<Image>();
    main->color = {1.0f, 0.0f, 0.0f, 1.0f};
    scaler->enemySlider = bar;
    scaler->firstFillImage = main;
    scaler->secondFillImage = trailing;
    engine.scene().EndBuild(*indicator, &enemy->transform());
    engine.Step();
    scaler->SetEnemyHealthSlider(1.0f);
  }
  float Scale() const { return sprite->transform().LocalScale().x; }
  // Rounds to the nearest whole frame at 60 per second: 0.05 s gives 3 frames, 0.04 s gives 2 and
  // 0.27 s gives 16.
  void Seconds(float s) { engine.Step(static_cast<int>(s * 60.0f + 0.5f)); }

  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  engine::SpriteRenderer* sprite = nullptr;
  SpriteScaler* scaler = nullptr;
  GameObject* bar = nullptr;
  Image* main = nullptr;
  Image* trailing = nullptr;
};

TEST(SpriteScalerTest, RestsHiddenAtZeroScaleUntilTheFirstHit) {
  Marker m;
  EXPECT_EQ(m.scaler->startScale, Vec3(1.2f));
  // The marker is shrunk to zero while startScale keeps the size it was built with, which the pop
  // later starts from.
  EXPECT_EQ(m.Scale(), 0.0f);
  EXPECT_FALSE(m.sprite->Enabled());
  EXPECT_FALSE(m.bar->ActiveSelf());
}

TEST(SpriteScalerTest, APopGrowsHoldsAndShrinksBackAndTheBarHidesAfterShowDuration) {
  Marker m;
  m.scaler->ScaleUpAndDown();
  EXPECT_TRUE(m.sprite->Enabled());
  EXPECT_TRUE(m.bar->ActiveSelf());
  EXPECT_FLOAT_EQ(m.Scale(), 1.2f);
  m.Seconds(0.05f);
  EXPECT_NEAR(m.Scale(), 1.2f + 1.5f * 0.5f, 0.03f);  // half-way to startScale + scaleAmount
  m.Seconds(0.1f);
  EXPECT_LT(m.Scale(), 2.7f);  // the default showDuration holds for no time: already shrinking
  m.Seconds(0.1f);
  EXPECT_FLOAT_EQ(m.Scale(), 1.2f);
  EXPECT_TRUE(m.bar->ActiveSelf());
  // The steps so far make 3 + 6 + 6 = 15 frames; 16 more make 31, about 0.52 s, just past the half
  // second after which the bar hides.
  m.Seconds(0.27f);
  EXPECT_FALSE(m.bar->ActiveSelf());
  EXPECT_FALSE(m.sprite->Enabled());
}

TEST(SpriteScalerTest, EveryHitStartsItsOwnHideTimerSoTheFirstHidesTheBar) {
  Marker m;
  m.scaler->ScaleUpAndDown();
  m.scaler->UpdateEnemySlider(0.8f);
  m.Seconds(0.3f);
  m.scaler->ScaleUpAndDown();
  m.scaler->UpdateEnemySlider(0.6f);
  // 18 + 11 = 29 frames, about 0.48 s after the first hit, so the bar is still just visible.
  m.Seconds(0.18f);
  EXPECT_TRUE(m.bar->ActiveSelf());
  m.Seconds(0.04f);  // 0.52 s after the first hit, 0.22 s after the second
  EXPECT_FALSE(m.bar->ActiveSelf());
}

TEST(SpriteScalerTest, AHitDuringThePopStartsItOverFromTheBeginning) {
  Marker m;
  m.scaler->ScaleUpAndDown();
  m.Seconds(0.08f);
  EXPECT_GT(m.Scale(), 2.2f);
  m.scaler->ScaleUpAndDown();
  // The second hit snaps the scale back to 1.2 at once instead of growing on from the size
  // reached.
  EXPECT_FLOAT_EQ(m.Scale(), 1.2f);
  m.Seconds(0.05f);
  EXPECT_NEAR(m.Scale(), 1.95f, 0.03f);
}

TEST(SpriteScalerTest, TheTrailingLayerCatchesUpAfterAQuietMoment) {
  Marker m;
  m.scaler->UpdateEnemySlider(0.7f);
  EXPECT_FLOAT_EQ(m.main->FillAmount(), 0.7f);
  EXPECT_FLOAT_EQ(m.trailing->FillAmount(), 1.0f);
  m.Seconds(0.2f);
  m.scaler->UpdateEnemySlider(0.5f);  // restarts the quiet time
  // 0.4 s have passed since the first hit, more than the 0.25 s of quiet time, but only 0.2 s
  // since the second, so the trailing layer has not moved.
  m.Seconds(0.2f);
  EXPECT_FLOAT_EQ(m.trailing->FillAmount(), 1.0f);
  // 12 + 4 = 16 frames after the second hit, about 0.27 s, which is past the quiet time. The layer
  // goes straight from 1.0 to 0.5 and never stops at 0.7.
  m.Seconds(0.07f);
  EXPECT_FLOAT_EQ(m.trailing->FillAmount(), 0.5f);
  EXPECT_EQ(m.trailing->color, engine::Color(1.0f));
  EXPECT_FALSE(m.scaler->startToFade);
}

TEST(SpriteScalerTest, ALethalHitEmptiesBothLayersAtOnceAndResetRestoresTheRest) {
  Marker m;
  m.scaler->ScaleUpAndDown();
  // At zero health the trailing layer does not wait for the quiet time, and no timer is left
  // running that could change it later.
  m.scaler->UpdateEnemySlider(0.0f);
  EXPECT_EQ(m.main->FillAmount(), 0.0f);
  EXPECT_EQ(m.trailing->FillAmount(), 0.0f);
  EXPECT_FALSE(m.scaler->startFadeOutTimer);
  // A foreign colour, to show that the reset brings back the one the marker was built with. The
  // reset also leaves the scale at 1.2, not at the zero of the hidden rest state.
  m.sprite->color = {0, 1, 0, 1};
  m.scaler->ResetIndicator();
  EXPECT_FLOAT_EQ(m.Scale(), 1.2f);
  EXPECT_EQ(m.sprite->color, engine::Color(0.9f, 0.2f, 0.2f, 1.0f));
  EXPECT_EQ(m.main->FillAmount(), 1.0f);
  EXPECT_EQ(m.trailing->FillAmount(), 1.0f);
  EXPECT_FALSE(m.bar->ActiveSelf());
}

}  // namespace
