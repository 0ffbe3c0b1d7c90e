// The tesla tower on a code-built arena with real physics: drawing the character's balls one at a
// time while it stands in the zone (and only what it carried when it came in), powering up, the
// bolts reaching the nearest enemies and dealing damage..damage + 2 to all of them in one frame,
// and the powered time running out with nobody to strike.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameSetup.h"
#include "game/enemies/Enemy.h"
#include "game/skills/PlayerSkillController.h"
#include "game/weapons/TeslaTowerController.h"
#include "tests/support/LogCapture.h"

namespace tesla_tower_test {
namespace {

using engine::Vec3;

// These numbers are positions in the "layers" list of project.json below, counted from 0: Default
// 0, Player 1, Enemy 2, Mimic 3. Reordering that list means changing them too.
constexpr int kPlayerLayer = 1;
constexpr int kEnemyLayer = 2;
constexpr int kMimicLayer = 3;

// Stands in for an enemy and records what reaches it. Both vectors grow by one per hit, so entry i
// of each describes the same strike. The override doesn't call the base handler, which leaves the
// record as the sole effect of a hit.
class ProbeEnemy : public game::Enemy {
 public:
  std::vector<float> hits;
  std::vector<uint64_t> frames;
  void OnTakeDamage(float damageAmount, bool critical) override {
    EXPECT_FALSE(critical);
    hits.push_back(damageAmount);
    frames.push_back(engine().time().FrameCount());
  }
};

// Builds the project in memory, path to JSON text, with the two arguments spliced between the raw
// string pieces. The tests lean on these numbers: zone radius 3, half a second per ball, 2 s
// powered, a strike each 0.5 s, damage 25, strike range 9. Changing one means recomputing the step
// times and distances below.
std::map<std::string, std::string> Files(int ballsToActivate, int bolts) {
  return {
      {"project.json", R"({"scenes": [], "tags": ["Untagged", "Player", "Enemy"],
        "layers": ["Default", "Player", "Enemy", "Mimic", "Interactable"],
        "collisions": {"Player": ["Enemy", "Interactable"]}})"},
      {"templates/Bolt_Test.json", R"({"components": [{"type": "LightningBolt", "on": false}]})"},
      {"templates/Tower_Test.json", R"({"layer": "Interactable", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 3},
        {"type": "TeslaTowerController", "activateTime": 2, "electricBallToActivate": )" +
                                        std::to_string(ballsToActivate) +
                                        R"(, "getElectricBallTime": 0.5,
         "damage": 25, "damageInterval": 0.5, "detectionRange": 9, "maxEnemyToGiveDamageAtTheSameTime": )" +
                                        std::to_string(bolts) + R"(,
         "teslaVFX": "VFX", "rangeIndicator": "Ring", "itemIndicatorIcon": "Icon", "loadingCircle": "Info/Circle",
         "itemCountIndicatorText": "Info/Count", "enemyLayer": "Enemy", "mimicLayer": "Mimic",
         "lightningSourceTransform": "Tip", "lightningPrefab": "Bolt_Test"}],
        "children": [{"name": "Tip", "position": [0, 4.5, 0]}, {"name": "VFX", "active": false}, {"name": "Ring"},
          {"name": "Icon"}, {"name": "Info", "children": [
            {"name": "Circle", "active": false, "components": [{"type": "Image", "fillAmount": 1}]},
            {"name": "Count", "components": [{"type": "Text", "text": "0/3"}]}]}]})"},
  };
}

// The arena shared by the tests: one tower at the origin and a hero who starts far away. Tests
// move the hero with Enter and Leave, which each run a frame so that physics can notice the
// change.
struct World {
  explicit World(int ballsToActivate = 3, int bolts = 3) : physics(engine.AddSystem<engine::PhysicsWorld>(engine)) {
    game::RegisterAllTypes();
    // On a load failure the loader's own problem list goes into the test output. ADD_FAILURE
    // doesn't end the test, and the early return leaves hero, skills and tower null.
    if (!content.LoadFiles(Files(ballsToActivate, bolts))) {
      std::ostringstream s;
      content.Problems().Print(s);
      ADD_FAILURE() << s.str();
      return;
    }
    engine::Scene& scene = engine.scene();
    hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    hero->layer = kPlayerLayer;
    // Twenty units out, while hero (radius 1) and zone (radius 3) touch at 4. The hero therefore
    // begins outside and the first Enter is a real crossing.
    hero->transform().SetPosition(Vec3(-20.0f, 0.0f, 0.0f));
    auto* body = hero->AddComponent<engine::SphereCollider>();
    body->radius = 1.0f;
    body->isTrigger = true;
    skills = hero->AddComponent<game::PlayerSkillController>();
    skills->ultiLoadAmountsOnEveryStage = {100};
    scene.EndBuild(*hero);
    tower = content.FindTemplate("Tower_Test")->Instantiate(scene)->GetComponent<game::TeslaTowerController>();
    engine.Step();
  }

  void Enter() {
    hero->transform().SetPosition(Vec3(0.0f, 0.0f, 1.0f));
    engine.Step();
  }
  void Leave() {
    hero->transform().SetPosition(Vec3(-20.0f, 0.0f, 0.0f));
    engine.Step();
  }
  // Runs no frame, so the balls are in hand before anything else updates. Call it before Enter for
  // them to count on that visit: the tower goes by what was carried on entry.
  void GiveBalls(int n) {
    for (int i = 0; i < n; ++i) skills->ElectricBallCollected();
  }
  // Converts to whole frames at 60 per second. Rounding matters because a float product such as
  // 0.55 * 60 may land just under 33, and a plain cast would then drop a frame.
  void StepSeconds(float seconds) { engine.Step(static_cast<int>(std::lround(seconds * 60.0f))); }

  // The layer is what makes the object a target, and the default is the enemy layer. The collider
  // is what the physics query can find, so a probe without one would go unseen.
  ProbeEnemy* AddEnemy(const std::string& name, Vec3 at, int layer = kEnemyLayer) {
    engine::GameObject* o = engine.scene().CreateObject(name);
    o->tag = "Untagged";  // no tag is tested
    o->layer = layer;
    o->transform().SetPosition(at);
    o->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    return o->AddComponent<ProbeEnemy>();
  }

  std::string Count() const { return tower->itemCountIndicatorText->GetText(); }
  // One entry per bolt, in the tower's own order, with null for a bolt that is off. A null here
  // says nothing about the end object such a bolt may still hold.
  std::vector<engine::GameObject*> BoltEnds() const {
    std::vector<engine::GameObject*> ends;
    for (const auto& bolt : tower->lightningSources) ends.push_back(bolt->IsOn() ? bolt->EndObject() : nullptr);
    return ends;
  }

  // Declaration order matters. Members are built top to bottom, so the engine exists before the
  // log capture and the physics system that are made from it, and they are destroyed in reverse,
  // so the capture goes before the engine and the content outlives both.
  engine::Content content;
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  engine::PhysicsWorld& physics;
  engine::GameObject* hero = nullptr;
  game::PlayerSkillController* skills = nullptr;
  game::TeslaTowerController* tower = nullptr;
};

TEST(TeslaTowerTest, MakesOneBoltPerTargetUnderTheTipStartingThere) {
  // Four bolts rather than the default three, so the count has to come from the template's
  // setting.
  World w(3, 4);
  ASSERT_EQ(w.tower->lightningSources.size(), 4u);
  engine::GameObject* tip = w.tower->lightningSourceTransform.Get();
  for (const auto& bolt : w.tower->lightningSources) {
    EXPECT_EQ(bolt->transform().Parent(), &tip->transform());
    EXPECT_EQ(bolt->startObject.Get(), tip);
    // 4.5 is the height of Tip in the template, so the bolts sit on it with no offset of their
    // own.
    EXPECT_NEAR(bolt->transform().Position().y, 4.5f, 1e-5f);
  }
}

TEST(TeslaTowerTest, DrawsOnlyTheBallsCarriedOnEnteringAndOneMorePerVisit) {
  // Two needed, one carried: that one is drawn after half a second in the zone, then nothing.
  World w(2, 3);
  w.GiveBalls(1);
  w.Enter();
  EXPECT_TRUE(w.tower->playerInRange);
  EXPECT_TRUE(w.tower->playerHasBall);
  // 27 frames, plus the one run by Enter, stay short of the 30 that half a second takes; the next
  // 6 frames carry it past.
  w.StepSeconds(0.45f);
  EXPECT_EQ(w.skills->electricBallCounter, 1);
  w.StepSeconds(0.1f);
  EXPECT_EQ(w.skills->electricBallCounter, 0);
  EXPECT_EQ(w.tower->currentElectricBall, 1);
  EXPECT_EQ(w.Count(), "1/3");  // the label's denominator is always 3
  // A ball picked up while standing in the zone is not seen until the character comes back.
  w.GiveBalls(1);
  // Time enough for four more draws, so an untouched counter shows that the entry count is the
  // limit and not the clock.
  w.StepSeconds(2.0f);
  EXPECT_EQ(w.skills->electricBallCounter, 1);
  EXPECT_FALSE(w.tower->Activated());
  // Leaving restarts the timer toward the next ball; received balls stay counted.
  w.Leave();
  EXPECT_FALSE(w.tower->playerInRange);
  EXPECT_EQ(w.tower->electricBallTimer, 0.0f);
  EXPECT_EQ(w.tower->currentElectricBall, 1);
  w.Enter();
  // The second ball meets the two needed, so this one draw also powers the tower.
  w.StepSeconds(0.55f);
  EXPECT_EQ(w.skills->electricBallCounter, 0);
  // Powered: the count starts over, the character must leave and enter again to be seen.
  EXPECT_TRUE(w.tower->Activated());
  EXPECT_EQ(w.tower->currentElectricBall, 0);
  EXPECT_FALSE(w.tower->playerInRange);
  EXPECT_EQ(w.Count(), "0/3");
  EXPECT_FALSE(w.tower->itemCountIndicatorText->gameObject().ActiveSelf());
  EXPECT_FALSE(w.tower->itemIndicatorIcon->ActiveSelf());
  EXPECT_TRUE(w.tower->teslaVFX->ActiveSelf());
  // The ring grows to 3 over 0.3 s, and then the loading circle shows.
  w.StepSeconds(0.35f);
  EXPECT_NEAR(w.tower->rangeIndicator->transform().LocalScale().x, 3.0f, 1e-4f);
  EXPECT_TRUE(w.tower->loadingCircle->gameObject().ActiveSelf());
}

TEST(TeslaTowerTest, ANonPlayerInTheZoneIsIgnored) {
  World w(1, 1);
  w.GiveBalls(1);
  // Layer, collider and carried ball all stay as they were, which leaves the tag as the one thing
  // that can keep the hero out. The second that follows is twice the time a draw takes.
  w.hero->tag = "Untagged";
  w.Enter();
  w.StepSeconds(1.0f);
  EXPECT_FALSE(w.tower->playerInRange);
  EXPECT_EQ(w.skills->electricBallCounter, 1);
}

TEST(TeslaTowerTest, WithNobodyToStrikeEveryBoltIsOffAndThePoweredTimeStillRunsOut) {
  World w(1, 3);
  w.GiveBalls(1);
  w.Enter();
  w.StepSeconds(0.55f);
  ASSERT_TRUE(w.tower->Activated());
  // Twelve away with a radius of 0.5, its near edge is at 11.5, outside the strike range of 9.
  ProbeEnemy* far = w.AddEnemy("Far", Vec3(12.0f, 0.0f, 0.0f));
  w.StepSeconds(1.0f);
  EXPECT_EQ(w.BoltEnds(), (std::vector<engine::GameObject*>{nullptr, nullptr, nullptr}));
  // The circle empties as power is spent: 1 s into the 2 s it stands at 1 - 1/2 = 0.5.
  EXPECT_NEAR(w.tower->loadingCircle->FillAmount(), 1.0f - w.tower->activateTimer / 2.0f, 1e-5f);
  // The steps since entry add up to 2.65 s. Less the half second for the draw, that is just past
  // the 2 s of power, with the ring still shrinking.
  w.StepSeconds(1.1f);
  EXPECT_TRUE(far->hits.empty());
  // Powered down: the circle is full and hidden, the effect off; after the ring's 0.3 s the idle
  // icon and "0/3" come back.
  EXPECT_FALSE(w.tower->Activated());
  EXPECT_EQ(w.tower->activateTimer, 0.0f);
  EXPECT_EQ(w.tower->loadingCircle->FillAmount(), 1.0f);
  EXPECT_FALSE(w.tower->loadingCircle->gameObject().ActiveSelf());
  EXPECT_FALSE(w.tower->teslaVFX->ActiveSelf());
  w.StepSeconds(0.35f);
  EXPECT_NEAR(w.tower->rangeIndicator->transform().LocalScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(w.tower->itemIndicatorIcon->ActiveSelf());
  EXPECT_TRUE(w.tower->itemCountIndicatorText->gameObject().ActiveSelf());
  EXPECT_EQ(w.Count(), "0/3");
}

TEST(TeslaTowerTest, ThreeBoltsAndOneEnemyConnectOneBoltAndTheOthersStayOff) {
  World w(1, 3);
  ProbeEnemy* enemy = w.AddEnemy("Enemy", Vec3(4.0f, 0.0f, 0.0f));
  w.GiveBalls(1);
  w.Enter();
  w.StepSeconds(0.55f);
  ASSERT_TRUE(w.tower->Activated());
  w.StepSeconds(0.1f);
  EXPECT_EQ(w.BoltEnds(), (std::vector<engine::GameObject*>{&enemy->gameObject(), nullptr, nullptr}));
  w.StepSeconds(1.9f);  // four strikes of 0.5 s in the powered 2 s
  // 2 s at one strike per 0.5 s gives four. The lower bound of three allows for a last strike that
  // falls due just as the power ends.
  EXPECT_GE(enemy->hits.size(), 3u);
  EXPECT_LE(enemy->hits.size(), 4u);
  // Powering down clears every bolt.
  EXPECT_FALSE(w.tower->Activated());
  EXPECT_EQ(w.BoltEnds(), (std::vector<engine::GameObject*>{nullptr, nullptr, nullptr}));
  // Read from the bolts directly, since BoltEnds reports null for a bolt that is off even if it
  // kept its target.
  for (const auto& bolt : w.tower->lightningSources) EXPECT_EQ(bolt->EndObject(), nullptr);
}

TEST(TeslaTowerTest, StrikesTheNearestEnemiesOnBothLayersAllInOneFrameForDamageToDamagePlusTwo) {
  World w(1, 3);
  // Five in range on the enemy and mimic layers, one out of range, one on another layer.
  ProbeEnemy* d5 = w.AddEnemy("D5", Vec3(0.0f, 0.0f, 5.0f));
  ProbeEnemy* d2 = w.AddEnemy("D2", Vec3(2.0f, 0.0f, 0.0f), kMimicLayer);
  ProbeEnemy* d7 = w.AddEnemy("D7", Vec3(-7.0f, 0.0f, 0.0f));
  // D3a is added before D3b, and the expected bolt order below gives the tie at distance 3 to D3a.
  ProbeEnemy* d3a = w.AddEnemy("D3a", Vec3(0.0f, 0.0f, -3.0f));
  ProbeEnemy* d3b = w.AddEnemy("D3b", Vec3(3.0f, 0.0f, 0.0f));
  // At 10 with a radius of 0.5, even its near edge (9.5) is beyond the range of 9.
  ProbeEnemy* outside = w.AddEnemy("Outside", Vec3(0.0f, 0.0f, 10.0f));
  // About 1.4 from the tower, nearer than any real target, so it would take the first bolt if the
  // layer were not checked.
  ProbeEnemy* otherLayer = w.AddEnemy("Other", Vec3(1.0f, 0.0f, 1.0f), kPlayerLayer);
  w.GiveBalls(1);
  w.Enter();
  w.StepSeconds(0.55f);
  ASSERT_TRUE(w.tower->Activated());
  w.StepSeconds(0.1f);
  // Nearest first; of the two at 3 the one the query found first.
  const std::vector<engine::GameObject*> ends = w.BoltEnds();
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0], &d2->gameObject());
  EXPECT_EQ(ends[1], &d3a->gameObject());
  EXPECT_EQ(ends[2], &d3b->gameObject());
  w.StepSeconds(1.85f);
  std::vector<float> all;
  for (ProbeEnemy* e : {d2, d3a, d3b}) {
    ASSERT_FALSE(e->hits.empty()) << e->gameObject().name;
    // Comparing whole vectors checks both the number of strikes and the frame of each one.
    EXPECT_EQ(e->frames, d2->frames) << e->gameObject().name << " struck in another frame";
    all.insert(all.end(), e->hits.begin(), e->hits.end());
  }
  for (float h : all) {
    EXPECT_GE(h, 25.0f);
    EXPECT_LE(h, 27.0f);
    EXPECT_EQ(h, std::floor(h));
  }
  // D5 and D7 are in range but lose to three nearer enemies at every strike; the other two fail on
  // range and on layer.
  for (ProbeEnemy* e : {d5, d7, outside, otherLayer}) EXPECT_TRUE(e->hits.empty()) << e->gameObject().name;
}

TEST(TeslaTowerTest, OverManyStrikesEveryWholeAmountFromDamageToDamagePlusTwoComesUp) {
  World w(1, 1);
  ProbeEnemy* enemy = w.AddEnemy("Enemy", Vec3(2.0f, 0.0f, 0.0f));
  std::vector<float> seen;
  // Each round is one full cycle: half a second to draw the ball, 2 s powered, and 0.2 s to spare.
  // Leaving is part of it, because the hero must enter anew to be seen again.
  for (int round = 0; round < 6; ++round) {
    w.GiveBalls(1);
    w.Enter();
    w.StepSeconds(2.7f);
    w.Leave();
  }
  for (float h : enemy->hits) seen.push_back(h);
  // Six rounds with at least three strikes each make 18.
  ASSERT_GE(seen.size(), 18u);
  bool got[3] = {false, false, false};
  for (float h : seen) {
    ASSERT_TRUE(h == 25.0f || h == 26.0f || h == 27.0f) << h;
    // Maps 25, 26 and 27 to slots 0, 1 and 2. The assertion above ends the test on any other
    // value, which keeps the index within the array.
    got[static_cast<int>(h) - 25] = true;
  }
  EXPECT_TRUE(got[0] && got[1] && got[2]);
}

}  // namespace
}  // namespace tesla_tower_test
