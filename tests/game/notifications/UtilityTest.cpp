// The designers' small behaviours: the delayed call (none without a game manager, none while
// paused), self-destruction (at the end of the first frame for 0, detached where it stands),
// the pulsing light, bobbing between two heights, the scrolling texture and the exposure setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/Light.h"
#include "engine/core/render/Renderers.h"
#include "game/flow/GameManager.h"
#include "game/utility/AutoDestroyAfterXSec.h"
#include "game/utility/ExposureController.h"
#include "game/utility/FloatingObject.h"
#include "game/utility/Lerper.h"
#include "game/utility/MardekUtility.h"
#include "game/utility/MaterialOffsetAnimator.h"
#include "tests/support/GameWorld.h"

namespace utility_test {
namespace {

using engine::Vec3;

// Every test builds its own GameWorld, so no objects carry over from one case to the next.
// Components are added and their fields set first. The engine is then advanced by hand, with Step
// for a number of ordinary frames or RunFrame for a chosen frame time, and the results are read
// back from the scene. Waiting times are therefore counted in frames, about 60 to the second.
TEST(FunctionDelayer, WithoutAGameManagerTheCallNeverRuns) {
  testing_support::GameWorld world;
  int calls = 0;
  game::MardekUtility::FunctionDelayer([&calls] { ++calls; }, 0.5f);
  world.engine().Step(180);
  EXPECT_EQ(calls, 0);
}

TEST(FunctionDelayer, RunsOnceAfterTheDelayInGameTime) {
  testing_support::GameWorld world;
  world.engine().scene().CreateObject("GameManager")->AddComponent<game::GameManager>();
  // The manager gets a frame in the scene before the call is made, because without a manager the
  // call would never run.
  world.engine().Step();
  int calls = 0;
  game::MardekUtility::FunctionDelayer([&calls] { ++calls; }, 0.5f);
  world.engine().time().SetTimeScale(0.0f);
  world.engine().Step(120);
  EXPECT_EQ(calls, 0) << "paused time does not count";
  world.engine().time().SetTimeScale(1.0f);
  // The delay of 0.5 s is about 30 frames. After 28 the call must still be waiting, and after 32
  // it must have run; the gap leaves room for rounding and for the frame on which counting begins.
  world.engine().Step(28);
  EXPECT_EQ(calls, 0);
  world.engine().Step(4);
  EXPECT_EQ(calls, 1);
  world.engine().Step(120);
  EXPECT_EQ(calls, 1);
}

TEST(AutoDestroyAfterXSec, ZeroRemovesTheObjectAtTheEndOfItsFirstFrame) {
  testing_support::GameWorld world;
  engine::GameObject* parent = world.engine().scene().CreateObject("Parent");
  engine::GameObject* o = world.engine().scene().CreateObject("Effect", &parent->transform());
  o->AddComponent<game::AutoDestroyAfterXSec>()->time = 0.0f;
  // The Ref turns false once the object is destroyed, so the test can ask about it after the frame
  // without touching the raw pointer.
  engine::Ref<engine::GameObject> ref(o);
  ASSERT_TRUE(ref);
  world.engine().Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(engine::Ref<engine::GameObject>(parent)) << "only the effect goes: it left its parent first";
}

TEST(AutoDestroyAfterXSec, DetachesWhereItStandsUnlessToldToStayAndGoesAfterItsTime) {
  struct Case {
    bool notChangeTheParent;
    // The effect starts at 5 + 1 = 6 in world space. Detached, it stays at 6 when the parent moves
    // to 10; still attached, it is carried to 10 + 1 = 11.
    Vec3 afterParentMoves;
  };
  for (const Case c : {Case{false, {6, 0, 0}}, Case{true, {11, 0, 0}}}) {
    SCOPED_TRACE(c.notChangeTheParent);
    testing_support::GameWorld world;
    engine::GameObject* parent = world.engine().scene().CreateObject("Parent");
    parent->transform().SetPosition({5, 0, 0});
    engine::GameObject* o = world.engine().scene().CreateObject("Effect", &parent->transform());
    o->transform().SetLocalPosition({1, 0, 0});
    auto* d = o->AddComponent<game::AutoDestroyAfterXSec>();
    d->time = 1.0f;
    d->notChangeTheParent = c.notChangeTheParent;
    engine::Ref<engine::GameObject> ref(o);
    world.engine().Step();
    EXPECT_EQ(o->transform().Parent() == nullptr, !c.notChangeTheParent);
    // The parent moves only after the first frame, since that is when the effect detaches.
    parent->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(o->transform().Position(), c.afterParentMoves);
    // With the frame above this makes 56 frames, about 0.93 s, just short of the 1 s lifetime. Ten
    // more bring it to about 1.1 s.
    world.engine().Step(55);
    EXPECT_TRUE(ref);
    world.engine().Step(10);
    EXPECT_FALSE(ref);
  }
}

TEST(Lerper, PulsesUpAndDownEachHalfInItsDurationEndingOnTheExactValues) {
  testing_support::GameWorld world;
  engine::GameObject* mine = world.engine().scene().CreateObject("Mine");
  auto* light = mine->AddComponent<engine::Light>();
  auto* lerper = mine->AddComponent<game::Lerper>();
  lerper->mineLight = light;
  // Exact binary frame times: the halves take exactly four frames of 1/16 s.
  std::vector<float> seen;
  for (int i = 0; i < 12; ++i) {
    world.engine().RunFrame(0.0625f);
    seen.push_back(light->Intensity());
  }
  // Each half takes four steps of 2.5 but fills five frames, because it also shows its starting
  // value. That is why 10 and 0 each appear twice in a row at the turns.
  const std::vector<float> expected{0, 2.5f, 5, 7.5f, 10, 10, 7.5f, 5, 2.5f, 0, 0, 2.5f};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(seen[i], expected[i]) << "frame " << i;
}

TEST(FloatingObject, StartedOutsideItsRangeItTravelsToTheEndItHeadsForFirst) {
  struct Case {
    const char* name;
    float startY;
    bool dir;
    // The end that dir points to, whichever side the start is on: from -1 with dir false the rock
    // must rise to 0.
    float firstEnd;
  };
  for (const Case c : {Case{"below, moving up", -1.0f, true, 1.0f}, Case{"above, moving down", 2.0f, false, 0.0f},
                       Case{"below, moving down", -1.0f, false, 0.0f}}) {
    SCOPED_TRACE(c.name);
    testing_support::GameWorld world;
    engine::GameObject* rock = world.engine().scene().CreateObject("Rock");
    rock->transform().SetPosition({3, c.startY, -4});
    auto* f = rock->AddComponent<game::FloatingObject>();
    f->minYaxis = 0.0f;
    f->maxYaxis = 1.0f;
    f->dir = c.dir;
    f->animSpeed = 1.0f;
    const bool startedDir = c.dir;
    float y = c.startY;
    int frames = 0;
    // A flip of dir marks the arrival; the cap of 600 frames keeps a rock that never turns from
    // hanging the test.
    while (f->dir == startedDir && frames < 600) {
      world.engine().Step();
      const float now = rock->transform().Position().y;
      EXPECT_EQ(now >= y, c.firstEnd > c.startY) << "frame " << frames;
      y = now;
      ++frames;
    }
    // The turn comes within kTurnDistance of the end, and one frame at speed 1 adds up to 1/60.
    EXPECT_NEAR(y, c.firstEnd, game::FloatingObject::kTurnDistance + 1.0f / 60.0f);
    EXPECT_EQ(rock->transform().Position().x, 3.0f);
    EXPECT_EQ(rock->transform().Position().z, -4.0f);
    // Then it bobs between the two ends.
    float low = 10.0f, high = -10.0f;
    // Four seconds at speed 1 are enough to visit both ends of a range one unit high.
    for (int i = 0; i < 240; ++i) {
      world.engine().Step();
      low = std::min(low, rock->transform().Position().y);
      high = std::max(high, rock->transform().Position().y);
    }
    EXPECT_NEAR(low, 0.0f, 0.21f);
    EXPECT_NEAR(high, 1.0f, 0.21f);
  }
}

TEST(MaterialOffsetAnimator, ScrollsTheMeshTextureAlongV) {
  testing_support::GameWorld world;
  engine::GameObject* lava = world.engine().scene().CreateObject("Lava");
  auto* renderer = lava->AddComponent<engine::MeshRenderer>();
  auto* scroll = lava->AddComponent<game::MaterialOffsetAnimator>();
  scroll->speed = 0.5f;
  for (int i = 0; i < 4; ++i) world.engine().RunFrame(0.25f);
  // The test never assigns mat: the component finds the renderer on its own object.
  EXPECT_EQ(scroll->mat.Get(), renderer);
  EXPECT_FLOAT_EQ(renderer->textureOffset.x, 0.0f);
  // Four frames of 0.25 s make 1 s, and at speed 0.5 the offset falls to -0.5.
  EXPECT_FLOAT_EQ(renderer->textureOffset.y, -0.5f);
}

TEST(ExposureController, SetsThePostExposureOfTheProfileWhenItHasColourAdjustments) {
  testing_support::GameWorld world;
  engine::GameObject* profile = world.engine().scene().CreateObject("PostProcess");
  auto* adjustments = profile->AddComponent<engine::ColorAdjustments>();
  engine::GameObject* bare = world.engine().scene().CreateObject("BareProfile");
  world.engine().scene().CreateObject("Exposure")->AddComponent<game::ExposureController>()->profile = profile;
  // A profile without colour adjustments must simply get through the frame; nothing is read back
  // from it.
  world.engine().scene().CreateObject("Exposure2")->AddComponent<game::ExposureController>()->profile = bare;
  world.engine().Step();
  EXPECT_FLOAT_EQ(adjustments->postExposure, 0.2f);
}

}  // namespace
}  // namespace utility_test
