// Banners: queued in order, one interval apart, the first of a level at once; the background at
// the template's opacity; a slid banner kept and reused. Pick-up popups: icon and colour per key,
// the fade frame by frame, the rise and removal, reuse; the character's bonuses showing them.
// Labels facing the camera.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Camera.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/notifications/LookAtCamera.h"
#include "game/notifications/NotificationManager.h"
#include "game/notifications/NotificationPrefabController.h"
#include "game/notifications/PickUpIndicatorController.h"
#include "game/player/PlayerController.h"
#include "game/records/NotificationScriptable.h"
#include "game/records/PlayerStatsScriptable.h"
#include "tests/support/GameWorld.h"

namespace notifications_test {
namespace {

using engine::Vec3;
// The length of one frame that the tests count in; the reuse test takes it off a popup's opacity
// as the fade's first step.
constexpr float kFrame = 1.0f / 60.0f;

// Both anchors sit at the layer's centre and the size is zero, so `at` is a plain offset from that
// centre: {900, 620} lies 900 to the right of it and {-900, 620} as far to the left.
engine::GameObject* Point(engine::GameObject* layer, const char* name, engine::Vec2 at) {
  engine::GameObject* o = layer->scene().CreateObject(name, &layer->transform());
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetAnchoredPosition(at);
  rect->SetSizeDelta({0.0f, 0.0f});
  return o;
}

// The game's banner table and template on a layer of their own, as the Level scene has them.
struct Banners {
  // Without a table the game's own record is used. A table passed in is held by pointer, so it
  // must outlive the fixture. The manager's fields are all filled before the one step at the end,
  // and by the end of that step the prewarmed banners exist. That step is not counted in `frame`,
  // so the first Run begins at frame 1.
  explicit Banners(float interval = 2.5f, game::NotificationScriptable* table = nullptr) {
    engine::Content* content = testing_support::GameContent();
    engine::Scene& scene = world.engine().scene();
    layer = scene.CreateObject("NotificationLayer");
    layer->AddComponent<engine::RectTransform>();
    layer->AddComponent<engine::Canvas>();
    // Made before any banner, so it stays the layer's child 0; the slide test reads the start
    // position through that index.
    engine::GameObject* start = Point(layer, "NotifStart", {900, 620});
    end = Point(layer, "NotifEnd", {-900, 620});
    manager = scene.CreateObject("NotificationManager")->AddComponent<game::NotificationManager>();
    manager->notifDatas = table ? table : content->FindRecord<game::NotificationScriptable>("NotificationTable");
    manager->notificationSpawnInterval = interval;
    manager->canvas = layer;
    manager->notificationStartPoint = start;
    manager->notificationEndPoint = end;
    manager->notificationPrefab = content->FindTemplate("UI_NotificationBanner");
    world.engine().Step();
  }

  // Every banner under the layer that is shown, by its text, noting the frame it first appeared.
  void Watch(int frame) {
    // Children are walked by index because the layer holds the two end points as well as the
    // banners; those without a controller are passed over.
    for (int i = 0; i < layer->transform().ChildCount(); ++i) {
      engine::GameObject& child = layer->transform().GetChild(i)->gameObject();
      auto* banner = child.GetComponent<game::NotificationPrefabController>();
      if (!banner) continue;
      const bool shown = child.ActiveSelf();
      // A banner seen for the first time enters the map as hidden, so one that is already showing
      // counts as an appearance. A reused banner is noted again, since its entry went back to
      // false while it was away. This works only if each step is watched: a hide and a show within
      // one step would leave no trace.
      bool& wasShown = shownBefore[&child];
      if (shown && !wasShown) appeared.push_back({frame, banner->notifText->GetText()});
      wasShown = shown;
    }
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.engine().Step();
      // The count goes up before the look, so an appearance carries the number of the step that
      // caused it.
      Watch(++frame);
    }
  }

  struct Appearance {
    int frame;
    std::string text;
  };
  testing_support::GameWorld world;
  engine::GameObject* layer = nullptr;
  engine::GameObject* end = nullptr;
  game::NotificationManager* manager = nullptr;
  // Keyed by address, which holds because banners are hidden and kept between showings.
  std::map<engine::GameObject*, bool> shownBefore;
  std::vector<Appearance> appeared;
  int frame = 0;
};

// At half a second apart the three are due near frames 1, 31 and 61, so the 100 frames run here
// cover them all.
TEST(NotificationBanners, RequestedTogetherShowInOrderOneIntervalApartTheFirstAtOnce) {
  Banners b(0.5f);
  b.manager->SetAndSpawnNewNotification("areashrink");
  b.manager->SetAndSpawnNewNotification("massiveattack");
  b.manager->SetAndSpawnNewNotification("boss");
  // The flag is up as soon as something is asked for, before any frame has run.
  EXPECT_TRUE(b.manager->thereIsNotification);
  b.Run(100);
  ASSERT_EQ(b.appeared.size(), 3u);
  EXPECT_EQ(b.appeared[0].text, "THE FOG CLOSES IN!");
  EXPECT_EQ(b.appeared[1].text, "MASSIVE ATTACK!");
  EXPECT_EQ(b.appeared[2].text, "THE BOSS IS HERE!");
  EXPECT_EQ(b.appeared[0].frame, 1);
  // 0.5 s of 1/60 s frames, give or take the float sum's last frame.
  EXPECT_NEAR(b.appeared[1].frame - b.appeared[0].frame, 30, 1);
  EXPECT_NEAR(b.appeared[2].frame - b.appeared[1].frame, 30, 1);
  // By frame 100 the third banner has been out for about 39 frames of its 2.3 s on screen, so the
  // flag tells of banners still waiting and not of those still sliding.
  EXPECT_FALSE(b.manager->thereIsNotification);
}

// Worked through: the loot banner shows at frame 1, the second request comes at frame 601, the
// pause lasts until 721, and the banner is due near 751.
TEST(NotificationBanners, AfterAQuietSpellARequestWaitsOneFullIntervalAndPausedTimeDoesNotCount) {
  Banners b(0.5f);
  b.manager->SetAndSpawnNewNotification("loot");
  b.Run(1);
  // Ten quiet seconds, twenty intervals long; they earn the next request no head start.
  b.Run(600);
  b.world.engine().time().SetTimeScale(0.0f);
  b.manager->SetAndSpawnNewNotification("ulti");
  const int requested = b.frame;
  // Two seconds of frames at time scale zero, four intervals if paused time counted.
  b.Run(120);
  EXPECT_EQ(b.appeared.size(), 1u) << "no banner while the game is paused";
  b.world.engine().time().SetTimeScale(1.0f);
  b.Run(60);
  ASSERT_EQ(b.appeared.size(), 2u);
  EXPECT_EQ(b.appeared[1].text, "ULTIMATE READY!");
  EXPECT_NEAR(b.appeared[1].frame - (requested + 120), 30, 1);
}

TEST(NotificationBanners, BackgroundShowsAtTheTemplatesOpacityWhateverTheEntrysAlpha) {
  // Declared before the fixture so that it is destroyed after it, as the manager keeps a pointer
  // to it.
  game::NotificationScriptable table;
  for (std::string_view key : game::NotificationScriptable::kKeys) {
    // The entry's alpha of 0.2 is far from the template's 0.85, so a background that took its
    // opacity from the table would be told apart at once.
    table.notifTypes.push_back({std::string(key), "icon_skull", "FAINT", engine::Color(0.2f, 0.4f, 0.6f, 0.2f)});
  }
  Banners b(0.5f, &table);
  b.manager->SetAndSpawnNewNotification("boss");
  // Taken from the queue before any frame is run, while the banner is still waiting its turn.
  engine::GameObject* banner = b.manager->notificationQueue.Front().Get();
  ASSERT_NE(banner, nullptr);
  auto* controller = banner->GetComponent<game::NotificationPrefabController>();
  EXPECT_FLOAT_EQ(controller->originalAlphaValueBG, 0.85f);
  EXPECT_FALSE(banner->ActiveSelf()) << "queued banners wait hidden";
  b.Run(1);
  EXPECT_TRUE(banner->ActiveSelf());
  // The 41 frames since the request are past the 30 of the fade and well short of the 138 after
  // which the banner goes.
  b.Run(40);  // past the 0.5 s fade-in
  EXPECT_FLOAT_EQ(controller->notifBackgroundImage->Alpha(), 0.85f);
  // Turning the colour into a Vec3 drops its alpha, so this compares the table's red, green and
  // blue alone.
  EXPECT_EQ(engine::Vec3(controller->notifBackgroundImage->color), engine::Vec3(0.2f, 0.4f, 0.6f));
  EXPECT_FLOAT_EQ(controller->notifText->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(controller->notificationIcon->Alpha(), 1.0f);
  EXPECT_EQ(controller->notificationIcon->sprite, "icon_skull");
}

TEST(NotificationBanners, ABannerSlidesToTheEndPointThenIsKeptAndReusedSoNoneAreMadeInPlay) {
  Banners b(0.5f);
  // Read straight after the fixture's single step, so it counts the prewarmed banners and nothing
  // made on request.
  const int made = b.manager->BannersMade();
  EXPECT_EQ(made, game::NotificationManager::kPrewarmedBanners);
  for (int round = 0; round < 6; ++round) {
    b.manager->SetAndSpawnNewNotification(round % 2 ? "boss" : "massiveattack");
    // The first shows at once, each later one an interval after it was asked for.
    engine::GameObject* shown = nullptr;
    // Forty frames leave room for the 30 of an interval. The first active banner found must be the
    // new one, because each round ends by checking that its own banner is hidden again.
    for (int frame = 0; frame < 40 && !shown; ++frame) {
      b.Run(1);
      for (int i = 0; i < b.layer->transform().ChildCount(); ++i) {
        engine::GameObject& child = b.layer->transform().GetChild(i)->gameObject();
        if (child.ActiveSelf() && child.GetComponent<game::NotificationPrefabController>()) shown = &child;
      }
    }
    ASSERT_NE(shown, nullptr);
    // 0.3 s delay, then a 2 s slide.
    b.Run(17);
    EXPECT_NEAR(shown->transform().Position().x, b.layer->transform().GetChild(0)->Position().x, 0.5f)
        << "still at the start point during the delay";
    // Together with the 17 frames above this makes 138 after the banner appeared, which is 2.3 s:
    // the delay of 0.3 s and the slide of 2 s.
    b.Run(121);
    EXPECT_FALSE(shown->ActiveSelf()) << "the banner goes at the end of its slide";
    EXPECT_LT(glm::distance(shown->transform().Position(), b.end->transform().Position()), 0.01f);
  }
  EXPECT_EQ(b.manager->BannersMade(), made);
}

TEST(NotificationBanners, AKeyWithoutAnEntryShowsNothing) {
  Banners b(0.5f);
  // Keys are matched with their case: "areashrink" finds its entry in the same table and this
  // spelling does not.
  b.manager->SetAndSpawnNewNotification("AreaShrink");
  b.world.logs().ExpectContains("no banner named \"AreaShrink\"");
  EXPECT_FALSE(b.manager->thereIsNotification);
  b.Run(60);
  EXPECT_TRUE(b.appeared.empty());
}

TEST(NotificationBanners, TheClockAnnouncesTheShrinkingAreaAtAStageBoundaryAndTheLootTimeAtTheWin) {
  Banners b(0.5f);
  auto* clock = b.world.engine().scene().CreateObject("LevelManager")->AddComponent<game::LevelManager>();
  // Two seconds in two steps put the boundary at 1 s, about frame 60; the checks stand on either
  // side of it, at frames 50 and 70.
  clock->levelTimeToEnd = 2.0f;
  clock->totalStepsInLevel = 2;
  clock->levelEndLootTime = 100.0f;
  clock->experienceToLevelUp = {10, 20};
  b.Run(50);
  EXPECT_TRUE(b.appeared.empty()) << "nothing before the boundary at 1 s";
  b.Run(20);
  ASSERT_EQ(b.appeared.size(), 1u);
  EXPECT_EQ(b.appeared[0].text, "THE FOG CLOSES IN!");
  game::EventManager::WinEvent();
  // The win comes soon after the first banner, so the loot banner may have to wait out an interval
  // of 30 frames; 40 are enough.
  b.Run(40);
  ASSERT_EQ(b.appeared.size(), 2u);
  EXPECT_EQ(b.appeared[1].text, "LOOT TIME! GRAB IT ALL!");
}

// A popup of the game's label template, as the character makes it.
struct Popups {
  // The camera's place matters to the LookAtCamera test, which works out its expected directions
  // from these numbers.
  Popups() {
    label = testing_support::GameContent()->FindTemplate("UI_PickUpLabel");
    camera = world.engine().scene().CreateObject("Main Camera");
    camera->transform().SetPosition({0, 24, -12});
    camera->AddComponent<engine::Camera>();
    world.engine().Step();
  }
  game::PickUpIndicatorController* Show(const char* key, const char* text, Vec3 at = Vec3(0.0f)) {
    return game::PickUpIndicatorController::Show(world.engine().scene(), label, at, key, text);
  }
  testing_support::GameWorld world;
  const engine::Template* label = nullptr;
  engine::GameObject* camera = nullptr;
};

TEST(PickUpPopups, EachKeyShowsItsIconAndTextColourAndAnUnknownKeyKeepsTheTemplates) {
  Popups p;
  struct Case {
    const char* key;
    const char* icon;
    engine::Color color;
  };
  // The last case is the unknown key: the capital letter keeps "Heart" from matching "heart", so
  // the text stays white instead of turning green. Its icon is the heart because that is the
  // template's own.
  const Case cases[] = {
      {"heart", "icon_heart", {0.25f, 1, 0.35f, 1}},         {"defense", "icon_shield", {0.35f, 0.65f, 1, 1}},
      {"damage", "icon_sword", {1, 0.35f, 0.25f, 1}},        {"firerate", "icon_bullets", {1, 0.85f, 0.2f, 1}},
      {"extrabullet", "icon_magazine", {1, 0.6f, 0.15f, 1}}, {"Heart", "icon_heart", {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    game::PickUpIndicatorController* popup = p.Show(c.key, "+1 TEST");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->valuesAreSetted);
    EXPECT_EQ(popup->pickupLogo->sprite, c.icon);
    EXPECT_EQ(popup->pickupDescription->GetText(), "+1 TEST");
    // Alpha is left out, since the fade has already taken its first step by the time Show returns.
    EXPECT_EQ(engine::Vec3(popup->pickupDescription->color), engine::Vec3(c.color));
  }
}

TEST(PickUpPopups, AFadeOfOneSecondAtQuarterSecondFramesGoesThroughThreeQuartersHalfAQuarterAndNothing) {
  Popups p;
  // Made by hand instead of through Show, so that the fade's length and the speed can be changed
  // before the fade begins.
  engine::GameObject* root = p.label->Instantiate(p.world.engine().scene(), Vec3(0.0f), engine::kIdentity);
  auto* popup = root->GetComponentInChildren<game::PickUpIndicatorController>();
  popup->fadeDuration = 1.0f;
  // Standing still keeps the popup under the height at which it is put away, so the fade can be
  // followed to its end.
  popup->moveSpeed = 0.0f;
  // This frame makes the current frame time a quarter of a second before the popup is set. Setting
  // it takes the fade's first step at once, so the first reading is 0.75 and not 1.
  p.world.engine().RunFrame(0.25f);
  popup->SetPickUpIndicator("heart", "+40 HP");
  std::vector<float> logo{popup->pickupLogo->Alpha()}, text{popup->pickupDescription->Alpha()};
  for (int i = 0; i < 4; ++i) {
    p.world.engine().RunFrame(0.25f);
    logo.push_back(popup->pickupLogo->Alpha());
    text.push_back(popup->pickupDescription->Alpha());
  }
  // The first value is read right after the popup is set and the other four after a frame each;
  // the last one shows that the opacity stays at zero and does not go below it.
  const std::vector<float> expected{0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(logo[i], expected[i], 1e-5f) << "frame " << i;
    EXPECT_NEAR(text[i], expected[i], 1e-5f) << "frame " << i;
  }
}

TEST(PickUpPopups, APopupRisesAtItsSpeedGoesAboveItsLimitAndIsReusedForTheNextPickUp) {
  Popups p;
  game::PickUpIndicatorController* popup = p.Show("damage", "+ %2 DAMAGE", {3, 0, 1});
  ASSERT_NE(popup, nullptr);
  // The controller sits on a child of the template's root, and it is the root that gets hidden and
  // shown again.
  engine::GameObject* root = &popup->transform().Parent()->gameObject();
  // The popup begins 2.5 above the point it was asked for, here at height 0.
  EXPECT_FLOAT_EQ(popup->transform().Position().y, 2.5f);
  p.world.engine().Step(60);
  // 1.5 units per second for a second; x and z stay where it was made.
  EXPECT_NEAR(popup->transform().Position().y, 4.0f, 0.03f);
  EXPECT_NEAR(popup->transform().Position().x, 3.0f, 1e-4f);
  EXPECT_NEAR(popup->pickupDescription->Alpha(), 1.0f - 1.0f / 1.2f, 0.02f);
  // In all 81 frames, 1.35 s at 1.5 units per second, which lifts it from 2.5 to about 4.52, just
  // past the limit. The fade of 1.2 s has ended a little earlier, so it is already invisible when
  // it goes.
  p.world.engine().Step(21);
  EXPECT_FALSE(root->ActiveSelf()) << "above 4.5 the whole popup goes";
  game::PickUpIndicatorController* again = p.Show("heart", "+40 HP", {-2, 0, 0});
  ASSERT_EQ(again, popup) << "the kept popup is used again";
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_FLOAT_EQ(again->transform().Position().y, 2.5f);
  // Back at full opacity, less the fade's first step, taken in the frame of the pick-up.
  EXPECT_NEAR(again->pickupDescription->Alpha(), 1.0f - kFrame / 1.2f, 1e-4f);
  EXPECT_EQ(again->pickupLogo->sprite, "icon_heart");
}

// Popups made ahead of play are the ones a burst of pick-ups shows: nothing is made, and their
// texts are laid out in the room kept for them.
TEST(PickUpPopups, WarmedPopupsServeABurstWithoutMakingAny) {
  Popups p;
  engine::Scene& scene = p.world.engine().scene();
  game::PickUpLabelStock::Of(scene).Warm(*p.label, 3);
  // Counted after the warming, so any object made for the burst would show as a rise.
  const size_t objects = scene.ObjectCount();
  std::vector<game::PickUpIndicatorController*> shown;
  // The three are asked for with no frame between them, so none is put away in time to serve twice
  // and each needs a popup of its own.
  for (const char* text : {"+ %10 DAMAGE", "+ %12.5 FIRE RATE", "+40 HP"}) shown.push_back(p.Show("damage", text));
  p.world.engine().Step();
  EXPECT_EQ(scene.ObjectCount(), objects);
  for (game::PickUpIndicatorController* popup : shown) {
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(popup->pickupDescription->Glyphs().empty());
  }
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
  p.Show("heart", "+1 HP");
  EXPECT_GT(scene.ObjectCount(), objects) << "a fourth at once is made";
}

// One bonus at a time is given to a bare hero, and its popup is looked up in the scene by its
// text, since the bonus calls are not asked for the popup they show.
TEST(PickUpPopups, TheCharactersBonusesShowTheirLabels) {
  testing_support::GameWorld world;
  engine::Scene& scene = world.engine().scene();
  game::PlayerStatsScriptable stats;
  stats.health = 100.0f;
  stats.damageMultiplier = 1.0f;
  engine::GameObject* hero = scene.BeginBuild("Player");
  hero->transform().SetPosition({1, 0, 2});
  auto* player = hero->AddComponent<game::PlayerController>();
  player->playerStatsPersistent = &stats;
  player->testMode = true;
  player->pickUpIndicatorPrefab = testing_support::GameContent()->FindTemplate("UI_PickUpLabel");
  scene.EndBuild(*hero);
  world.engine().Step();
  struct Case {
    std::function<void()> collect;
    const char* icon;
    const char* text;
  };
  // Health and ammunition are shown as the amounts given, the other three as percentages: 0.3 of
  // defense reads "%30" and 0.02 of damage "%2".
  const Case cases[] = {{[&] { player->AddHealth(40); }, "icon_heart", "+40 HP"},
                        {[&] { player->AddDefense(0.3f); }, "icon_shield", "+ %30 DEFENSE"},
                        {[&] { player->AddDamageToRuntimeStats(0.02f); }, "icon_sword", "+ %2 DAMAGE"},
                        {[&] { player->OnUpdateFireRateValue(0.1f); }, "icon_bullets", "+ %10 FIRE RATE"},
                        {[&] { player->OnUpdateExtraBullet(1); }, "icon_magazine", "+1 AMMO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.collect();
    std::vector<game::PickUpIndicatorController*> popups;
    scene.FindObjectsOfType(popups);
    game::PickUpIndicatorController* shown = nullptr;
    for (auto* popup : popups) {
      // The search also returns popups that were put away, and those may still hold an earlier
      // text, so being active is part of the match.
      if (popup->IsActiveAndEnabled() && popup->pickupDescription->GetText() == c.text) shown = popup;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pickupLogo->sprite, c.icon);
    EXPECT_NEAR(shown->transform().Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(shown->transform().Position().z, 2.0f, 1e-4f);
    // Two seconds, more than the 1.35 s or so a popup needs to rise past its limit.
    world.engine().Step(120);  // gone, and kept for the next one
  }
  std::vector<game::PickUpIndicatorController*> all;
  scene.FindObjectsOfType(all);
  for (auto* popup : all) EXPECT_FALSE(popup->IsActiveAndEnabled()) << "every popup is put away between pick-ups";
}

// The label turns up and down but not sideways: the difference in x is dropped from the direction
// before it is normalised. From (7, 2, 3) to a camera at (0, 24, -12) that leaves (0, 22, -15),
// although the camera is 7 units to the side.
TEST(LookAtCamera, TurnsTheForwardAxisTowardTheCameraOnlyAboutTheHorizontalAxis) {
  Popups p;
  engine::GameObject* label = p.world.engine().scene().CreateObject("Label");
  label->transform().SetPosition({7, 2, 3});
  label->AddComponent<game::LookAtCamera>();
  p.world.engine().Step();
  const Vec3 expected = glm::normalize(Vec3(0, 24 - 2, -12 - 3));
  EXPECT_LT(glm::distance(label->transform().Forward(), expected), 1e-4f);
  // Now the camera is 37 units to the side and still the expected direction has no x: (0, 10 - 2,
  // -20 - 3) gives (0, 8, -23). One step is enough for the label to follow.
  p.camera->transform().SetPosition({-30, 10, -20});
  p.world.engine().Step();
  EXPECT_LT(glm::distance(label->transform().Forward(), glm::normalize(Vec3(0, 8, -23))), 1e-4f);
}

}  // namespace
}  // namespace notifications_test
