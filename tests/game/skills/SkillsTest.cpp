// The skill inventory and the skill base: granting and upgrading in limited slots, the event of the
// last free slot, the upgrade records' index rules and maximum level, the content rules of the
// skill table and the upgrade lists, the shared cooldown multiplier, the cooldown loop, the
// ultimate's charge, the win clean-up, the level-up's call for the offer window, and the electric
// balls.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"
#include "game/GameSetup.h"
#include "game/collectables/ElectricBallShowcase.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/records/SkillUIScriptable.h"
#include "game/records/SkillUpgrades.h"
#include "game/skills/PassiveSkill.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillController.h"
#include "game/skills/SkillShowcase.h"
#include "tests/support/LogCapture.h"

namespace skills_test {

using engine::Vec3;

// A passive kind with a fireball-style upgrade list: it counts what its records apply.
class TestRingSkill : public game::PassiveSkill {
 public:
  // The templates below name this type in their "type" entry, so the two texts must agree.
  static constexpr const char* kTypeName = "TestRingSkill";
  static void DescribeFields(engine::TypeBuilder<TestRingSkill>& r) {
    r.Base<game::PassiveSkill>();
    r.Field("fireballUpgrades", &TestRingSkill::fireballUpgrades);
    // The rule ties the list's length to maxLevel while the content loads. ShortRing passes with
    // three records for a maximum of 2; the content case further down fails with two records for a
    // maximum of 3.
    r.Check([](const TestRingSkill& s, engine::CheckContext& ctx) {
      CheckUpgradeList(s.fireballUpgrades.size(), s.maxLevel, "/fireballUpgrades", ctx);
    });
  }
  // The record at index i is applied when the skill leaves level i, so index 0 is never applied.
  // One more record than maxLevel gives a skill at its maximum a text to show, "MAX" in the lists
  // below.
  std::vector<game::FireballUpgrades> fireballUpgrades;
  float damage = 0.0f;
  int fireballs = 2;
  int applied = 0;

  void ApplySkill() override { ++applied; }
  // The record has to be read before FinishUpgrade raises the level, or the skill would apply the
  // one after it. FinishUpgrade runs even when no record was found, so the level rises regardless.
  void UpgradeSkill() override {
    if (const game::FireballUpgrades* record = UpgradeRecord(fireballUpgrades)) {
      damage += record->upgradeDamage;
      // Any count other than zero adds exactly one fireball; the number itself is not used.
      if (record->projectileCount != 0) ++fireballs;
    }
    FinishUpgrade();
  }
  // Returns a reference, so both outcomes must be strings that outlive the call: the one in the
  // record or the shared kNoDescription. Nothing is changed, and the text is that of the upgrade
  // to come.
  const std::string& GetDescriptionText() override {
    const game::FireballUpgrades* record = UpgradeRecord(fireballUpgrades);
    return record ? record->description : game::kNoDescription;
  }
};

// An active kind: counts its uses and its cooldown updates; the test completes each use.
class TestPulseSkill : public game::Skill {
 public:
  static constexpr const char* kTypeName = "TestPulseSkill";
  static void DescribeFields(engine::TypeBuilder<TestPulseSkill>& r) { r.Base<game::Skill>(); }
  int fires = 0;
  int cooldownUpdates = 0;

  // Only counts. It leaves canFire set, so the cooldown loop stays stopped after a use until the
  // test clears the flag itself.
  void Fire() override { ++fires; }
  // The override only counts and leaves cooldownTime alone, which is why the cooldown test still
  // finds 1 second on an owned skill after two reductions.
  void UpdateCooldownTime() override { ++cooldownUpdates; }
};

namespace {

// Values left out count as zero, so the third record changes nothing but the level. Going from
// level 1 to 5 applies the indexes 1 to 4: damage 8 + 10 = 18, and two more fireballs on top of
// the first two.
const char* kRingUpgrades = R"([
  {"description": "Two fireballs"},
  {"description": "+1 fireball", "projectileCount": 1},
  {"description": "nothing at all"},
  {"description": "+8 damage", "upgradeDamage": 8},
  {"description": "+1 fireball, +10 damage", "upgradeDamage": 10, "projectileCount": 1},
  {"description": "MAX"}
])";

// Four skills cover the cases: Ring has a long list and ShortRing the smallest maximum, Pulse runs
// the cooldown loop and Stream is continuous. The skillLevel of 2 in Pulse's row differs from the
// level 1 of a skill just taken, so a test can tell which of the two was read.
std::map<std::string, std::string> Files() {
  return {
      {"project.json", R"({"scenes": [], "tags": ["Untagged", "Player", "Enemy"], "layers": ["Default", "Enemy"]})"},
      {"templates/Ring_Test.json", std::string(R"({"components": [{"type": "TestRingSkill", "skillName": "Ring",
          "skillType": "Passive", "maxLevel": 5, "fireballUpgrades": )") +
                                       kRingUpgrades + "}]}"},
      {"templates/ShortRing_Test.json", R"({"components": [{"type": "TestRingSkill", "skillName": "ShortRing",
          "skillType": "Passive", "maxLevel": 2, "fireballUpgrades": [{"description": "on"}, {"description": "+1",
          "projectileCount": 1}, {"description": "MAX"}]}]})"},
      {"templates/Pulse_Test.json", R"({"components": [{"type": "TestPulseSkill", "skillName": "Pulse",
          "skillType": "Active", "maxLevel": 3, "cooldownTime": 1, "enemyLayer": "Enemy"}]})"},
      {"templates/Stream_Test.json", R"({"components": [{"type": "TestPulseSkill", "skillName": "Stream",
          "skillType": "Active", "maxLevel": 3, "cooldownTime": 2, "continuousSkill": true}]})"},
      {"templates/Ball_Test.json", R"({"components": [{"type": "ElectricBallShowcase"}]})"},
      {"records/Table_Test.json", R"({"type": "SkillUIScriptable", "skillDatas": [
          {"skillName": "Ring", "skillType": "Passive", "skillPrefab": "Ring_Test", "skillIcon": "icon_ring"},
          {"skillName": "ShortRing", "skillType": "Passive", "skillPrefab": "ShortRing_Test", "skillIcon": "icon_short"},
          {"skillName": "Pulse", "skillType": "Active", "skillPrefab": "Pulse_Test", "skillIcon": "icon_pulse",
           "skillLevel": 2},
          {"skillName": "Stream", "skillType": "Active", "skillPrefab": "Stream_Test", "skillIcon": "icon_stream"}]})"},
  };
}

// Has to run before any content is loaded, since the templates name these types. Each world and
// each content check calls it again, so registering the same types repeatedly has to be harmless.
void RegisterTestKinds() {
  game::RegisterAllTypes();
  engine::Types().RegisterComponent<TestRingSkill>();
  engine::Types().RegisterComponent<TestPulseSkill>();
}

// Loads the files and returns all reported problems as one text. The result of LoadFiles is left
// aside because most callers expect it to fail.
std::string ProblemsOf(const std::map<std::string, std::string>& files) {
  RegisterTestKinds();
  engine::Content content;
  content.LoadFiles(files);
  std::ostringstream s;
  content.Problems().Print(s);
  return s.str();
}

// Settings that tests vary by name, as in World w({.slots = 4}), leaving the rest at their
// defaults. The level is long by default so that its stage change and its end stay out of tests
// that do not concern the clock. ultiLoads has one target for each stage.
struct WorldSetup {
  int slots = 3;
  int showcaseItems = 4;
  std::vector<int> ultiLoads{3, 5};
  // Seconds of the level clock; its one inner stage boundary is at half of it.
  float levelSeconds = 1000.0f;
};

// A level clock, the skill controller with the table, the heads-up showcase and the hero with
// its health and skill inventory.
struct World {
  explicit World(const WorldSetup& setup = {}) {
    RegisterTestKinds();
    if (!content.LoadFiles(Files())) {
      std::ostringstream s;
      content.Problems().Print(s);
      // An assertion that returns cannot be used in a constructor, so a failed load is recorded
      // with the loader's messages and the set-up goes on.
      ADD_FAILURE() << s.str();
    }
    table = content.FindRecord<game::SkillUIScriptable>("Table_Test");
    engine::Scene& scene = engine.scene();
    level = scene.CreateObject("LevelManager")->AddComponent<game::LevelManager>();
    level->levelTimeToEnd = setup.levelSeconds;
    level->totalStepsInLevel = 2;
    // Gains of 10 and then 20 experience each raise the hero by a level, which the level-up tests
    // use.
    level->experienceToLevelUp = {10, 20, 30};
    engine::GameObject* strip = scene.CreateObject("SkillShowcase");
    showcase = strip->AddComponent<game::SkillShowcase>();
    for (int i = 0; i < setup.showcaseItems; ++i) {
      engine::GameObject* slot = scene.CreateObject("Item" + std::to_string(i), &strip->transform());
      auto* item = slot->AddComponent<game::SkillShowcaseItem>();
      item->lockedParent = scene.CreateObject("Locked", &slot->transform());
      // The unlocked half starts inactive and the locked one active, so a test can see an item
      // change over when a skill takes it.
      engine::GameObject* unlocked = scene.CreateObject("Unlocked", &slot->transform(), false);
      item->unlockedParent = unlocked;
      item->skillIcon = unlocked->AddComponent<engine::Image>();
      showcase->skillShowcaseItems.emplace_back(item);
    }
    stats.health = 100.0f;
    stats.damageMultiplier = 1.0f;
    // The stats, slots, charge targets and ball template are set before EndBuild, so that the
    // hero's components find them when the hero is finished.
    hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    controller = hero->AddComponent<game::PlayerController>();
    controller->playerStatsPersistent = &stats;
    skills = hero->AddComponent<game::PlayerSkillController>();
    skills->maxSkillCapacity = setup.slots;
    skills->ultiLoadAmountsOnEveryStage = setup.ultiLoads;
    skills->electricBallShowCasePrefab = content.FindTemplate("Ball_Test");
    scene.EndBuild(*hero);
    chooser = scene.CreateObject("SkillController")->AddComponent<game::SkillController>();
    chooser->skillUIElements = table;
    // One frame runs before any test begins, which lets the components find each other. Tests that
    // count frames closely have to include it.
    engine.Step();
  }

  // Adds the suffix that the template files carry, so tests can use the plain skill name for the
  // template, the record and the inventory alike.
  const engine::Template* T(const std::string& name) const { return content.FindTemplate(name + "_Test"); }
  const game::SkillData& Record(const std::string& name) const { return *table->FindByName(name); }
  // Grants the skill, lets one frame pass and returns the owned skill, whether it was created or
  // upgraded. That frame already counts towards the skill's cooldown.
  template <class S>
  S* Take(const std::string& name, game::SkillType type) {
    skills->CreateSkillObject(T(name), type);
    engine.Step();
    return Owned<S>(name);
  }
  // Looks the skill up by name and then casts it, so null means either that it is not owned or
  // that it is of another kind than S.
  template <class S>
  S* Owned(const std::string& name) const {
    for (const engine::Ref<game::SkillBase>& ref : skills->allSelectedSkills) {
      if (ref && ref->skillName == name) return dynamic_cast<S*>(ref.Get());
    }
    return nullptr;
  }

  // The order of these three is needed: members are destroyed in reverse, so the log capture goes
  // before the engine whose log it uses, and the engine before the content its objects were made
  // from.
  engine::Content content;
  engine::Engine engine;
  testing_support::LogCapture logs{engine.log()};
  game::SkillUIScriptable* table = nullptr;
  game::PlayerStatsScriptable stats;
  game::LevelManager* level = nullptr;
  game::SkillShowcase* showcase = nullptr;
  engine::GameObject* hero = nullptr;
  game::PlayerController* controller = nullptr;
  game::PlayerSkillController* skills = nullptr;
  game::SkillController* chooser = nullptr;
};

// A global because the handler is a free function subscribed without a context. It outlives a
// test, so the test sets it to zero before subscribing.
int allSlotsFilled = 0;
void CountAllSlots(void*) { ++allSlotsFilled; }

TEST(PlayerSkillControllerTest, ASkillIsCreatedUnderTheHeroOnceAndChosenAgainItIsUpgraded) {
  World w;
  auto* ring = w.Take<TestRingSkill>("Ring", game::SkillType::Passive);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->transform().Parent(), &w.hero->transform());
  EXPECT_EQ(ring->skillLevel, 1);
  EXPECT_EQ(ring->applied, 1);
  EXPECT_EQ(ring->playerController.Get(), w.controller);
  // The skill points to the table's own record and not to a copy, hence the comparison of
  // addresses.
  EXPECT_EQ(ring->SkillData(), &w.Record("Ring"));
  EXPECT_EQ(w.skills->skillCounter, 1);
  ASSERT_EQ(w.skills->availablePassiveSkills.size(), 1u);
  EXPECT_TRUE(w.skills->availableActiveSkills.empty());
  // The first showcase slot shows the record's icon.
  game::SkillShowcaseItem* slot = w.showcase->skillShowcaseItems[0].Get();
  EXPECT_FALSE(slot->lockedParent->ActiveSelf());
  EXPECT_TRUE(slot->unlockedParent->ActiveSelf());
  EXPECT_EQ(slot->skillIcon->sprite, "icon_ring");
  EXPECT_EQ(ring->showcaseItem.Get(), slot);

  const int children = w.hero->transform().ChildCount();
  // Called directly and without a frame after it: an upgrade of an owned skill takes effect at
  // once. That applied stays at 1 and the number of children is unchanged shows that no second
  // object was made.
  w.skills->CreateSkillObject(w.T("Ring"), game::SkillType::Passive);
  EXPECT_EQ(ring->skillLevel, 2);
  EXPECT_EQ(ring->fireballs, 3);
  EXPECT_EQ(ring->applied, 1);
  EXPECT_EQ(w.skills->skillCounter, 1);
  EXPECT_EQ(w.skills->allSelectedSkills.size(), 1u);
  EXPECT_EQ(w.hero->transform().ChildCount(), children);

  // Owned skills are found in the list of the record's family.
  EXPECT_EQ(w.skills->CheckAndAssignIfSkillIsAlreadyTaken(w.Record("Ring")), ring);
  EXPECT_EQ(w.skills->CheckAndAssignIfSkillIsAlreadyTaken(w.Record("Pulse")), nullptr);
  // A copy of the record, so the table stays as it is. Ring is owned, but only in the passive
  // list, so the same name asked for as an active skill finds nothing.
  game::SkillData activeRing = w.Record("Ring");
  activeRing.skillType = game::SkillType::Active;
  EXPECT_EQ(w.skills->CheckAndAssignIfSkillIsAlreadyTaken(activeRing), nullptr);
}

TEST(PlayerSkillControllerTest, FillingTheLastSlotIsAnnouncedOnceAndOnlyOwnedSkillsGrowAfterwards) {
  World w({.slots = 3});
  allSlotsFilled = 0;
  w.skills->PlayerSelectedAllSkills.Subscribe(engine::Handler<>::Of(&CountAllSlots, nullptr));
  w.Take<TestRingSkill>("Ring", game::SkillType::Passive);
  w.Take<TestPulseSkill>("Pulse", game::SkillType::Active);
  EXPECT_EQ(allSlotsFilled, 0);
  EXPECT_FALSE(w.chooser->allSkillsSelected);
  // The third of three slots fills here. The event reaches both the test's counter and the
  // chooser, which from then on knows that no new skill fits.
  w.Take<TestPulseSkill>("Stream", game::SkillType::Active);
  EXPECT_EQ(allSlotsFilled, 1);
  EXPECT_TRUE(w.chooser->allSkillsSelected);
  w.Take<TestRingSkill>("Ring", game::SkillType::Passive);
  EXPECT_EQ(allSlotsFilled, 1);
  EXPECT_EQ(w.skills->skillCounter, 3);
  EXPECT_EQ(w.Owned<TestRingSkill>("Ring")->skillLevel, 2);
  // A handler is recognised by its function and context, so the same pair as in the subscription
  // has to be given.
  w.skills->PlayerSelectedAllSkills.Unsubscribe(engine::Handler<>::Of(&CountAllSlots, nullptr));
}

// One row: a skill, how often it is upgraded after being taken, and the state that results. The
// level is always one more than the number of upgrades, since a skill just taken is at level 1.
// offerText is the text for the upgrade that would come next.
struct UpgradeCase {
  const char* name;
  const char* skill;
  int upgrades;
  int level;
  bool atMax;
  float damage;
  int fireballs;
  const char* offerText;
};

class UpgradeRecordTest : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeRecordTest, TheRecordAtTheCurrentLevelIsAppliedAndNamesTheComingUpgrade) {
  const UpgradeCase& c = GetParam();
  World w;
  auto* ring = w.Take<TestRingSkill>(c.skill, game::SkillType::Passive);
  ASSERT_NE(ring, nullptr);
  // Upgrades the skill directly and not through the inventory, so only the skill's own rules are
  // at work.
  for (int i = 0; i < c.upgrades; ++i) ring->UpgradeSkill();
  EXPECT_EQ(ring->GetSkillLevel(), c.level);
  EXPECT_EQ(ring->AtMaxLevel(), c.atMax);
  EXPECT_FLOAT_EQ(ring->damage, c.damage);
  EXPECT_EQ(ring->fireballs, c.fireballs);
  EXPECT_EQ(ring->GetDescriptionText(), c.offerText);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, UpgradeRecordTest,
    ::testing::Values(
        // Index 0 is never applied: a new skill offers the record at index 1.
        UpgradeCase{"Taken", "Ring", 0, 1, false, 0.0f, 2, "+1 fireball"},
        UpgradeCase{"FirstUpgradeAppliesIndexOne", "Ring", 1, 2, false, 0.0f, 3, "nothing at all"},
        UpgradeCase{"AnAllZeroRecordChangesOnlyTheLevel", "Ring", 2, 3, false, 0.0f, 3, "+8 damage"},
        UpgradeCase{"ToTheMaximum", "Ring", 4, 5, true, 18.0f, 4, "MAX"},
        UpgradeCase{"MaxLevelTwoIsReachedByTheFirstUpgrade", "ShortRing", 1, 2, true, 0.0f, 3, "MAX"}),
    [](const ::testing::TestParamInfo<UpgradeCase>& p) { return std::string(p.param.name); });

// ShortRing has a maximum of 2 and records at the indexes 0 to 2. The two upgrades apply indexes 1
// and 2 and lead to level 3, so an upgrade is not stopped by the maximum. Index 3 is then asked
// for twice but reported once.
TEST(UpgradeRecordTest, AMissingRecordIsReportedOnceAndTheLevelStillRises) {
  World w;
  auto* ring = w.Take<TestRingSkill>("ShortRing", game::SkillType::Passive);
  ring->UpgradeSkill();
  ring->UpgradeSkill();
  EXPECT_EQ(ring->skillLevel, 3);
  EXPECT_EQ(ring->GetDescriptionText(), "");
  EXPECT_EQ(ring->GetDescriptionText(), "");
  w.logs.Expect("Skill 'ShortRing': no upgrade record at index 3 (the list has 3)");
}

TEST(SkillBaseTest, NotOwnedSkillsReadTheirLevelFromTheTable) {
  World w;
  auto* pulse = w.Take<TestPulseSkill>("Pulse", game::SkillType::Active);
  // The skill was just taken and is at level 1; the call replaces that with the 2 from Pulse's row
  // in the table.
  pulse->LoadSkillLevelFromData();
  EXPECT_EQ(pulse->GetSkillLevel(), 2);
}

// Each case replaces one whole file of the otherwise valid set and names a part of the message it
// must cause.
struct ContentCase {
  const char* name;
  std::string file;
  std::string text;
  const char* problem;
};

class SkillContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(SkillContentTest, TheLoaderNamesTheFileThePathAndWhatWasExpected) {
  std::map<std::string, std::string> files = Files();
  files[GetParam().file] = GetParam().text;
  const std::string problems = ProblemsOf(files);
  // Searches for the message within the whole report, because one wrong file may cause further
  // problems. On a failure the full report is printed.
  EXPECT_NE(problems.find(GetParam().problem), std::string::npos) << problems;
}

// The number in a path is the record's index from zero. It points to where the rule is checked,
// which need not be the file that was changed: emptying Pulse's template is reported at row 2 of
// the table, the one that refers to it. In the last case maxLevel 3 needs the indexes 0 to 2 and
// the list ends at 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, SkillContentTest,
    ::testing::Values(
        ContentCase{"NameDiffersFromTheTemplate", "records/Table_Test.json",
                    R"({"type": "SkillUIScriptable", "skillDatas": [
                      {"skillName": "ring", "skillType": "Passive", "skillPrefab": "Ring_Test"},
                      {"skillName": "Pulse", "skillType": "Active", "skillPrefab": "Pulse_Test"},
                      {"skillName": "Stream", "skillType": "Active", "skillPrefab": "Stream_Test"}]})",
                    "/skillDatas/0/skillName: must equal the skillName of the template's skill component (\"Ring\" in "
                    "\"Ring_Test\", got \"ring\")"},
        ContentCase{"TypeDiffersFromTheTemplate", "records/Table_Test.json",
                    R"({"type": "SkillUIScriptable", "skillDatas": [
                      {"skillName": "Ring", "skillType": "Passive", "skillPrefab": "Ring_Test"},
                      {"skillName": "Pulse", "skillType": "Passive", "skillPrefab": "Pulse_Test"},
                      {"skillName": "Stream", "skillType": "Active", "skillPrefab": "Stream_Test"}]})",
                    "/skillDatas/1/skillType: must equal the skillType of the template's skill component (Active in "
                    "\"Pulse_Test\", got Passive)"},
        ContentCase{"NameTwice", "records/Table_Test.json",
                    R"({"type": "SkillUIScriptable", "skillDatas": [
                      {"skillName": "Ring", "skillType": "Passive", "skillPrefab": "Ring_Test"},
                      {"skillName": "Pulse", "skillType": "Active", "skillPrefab": "Pulse_Test"},
                      {"skillName": "Ring", "skillType": "Passive", "skillPrefab": "Ring_Test"}]})",
                    "/skillDatas/2/skillName: must be unique in the table (\"Ring\" is also record 0)"},
        ContentCase{"NoSkillOnTheTemplate", "templates/Pulse_Test.json", R"({"components": []})",
                    "/skillDatas/2/skillPrefab: must have a skill component on its root (template \"Pulse_Test\" has "
                    "none)"},
        ContentCase{"MaxLevelOne", "templates/Pulse_Test.json",
                    R"({"components": [{"type": "TestPulseSkill", "skillName": "Pulse", "skillType": "Active",
                      "maxLevel": 1}]})",
                    "/maxLevel: must be at least 2"},
        ContentCase{"UpgradeListTooShort", "templates/ShortRing_Test.json",
                    R"({"components": [{"type": "TestRingSkill", "skillName": "ShortRing", "skillType": "Passive",
                      "maxLevel": 3, "fireballUpgrades": [{"description": "on"}, {"description": "+1"}]}]})",
                    "/fireballUpgrades: must hold an upgrade record for every level from 0 to maxLevel - 1 (3 entries "
                    "for maxLevel 3, got 2)"}),
    [](const ::testing::TestParamInfo<ContentCase>& p) { return std::string(p.param.name); });

TEST(CooldownTest, TwoReductionsOfATenthCompoundToPointEightyOneAndReachTheOwnedLoopSkills) {
  World w({.slots = 4});
  auto* pulse = w.Take<TestPulseSkill>("Pulse", game::SkillType::Active);
  auto* stream = w.Take<TestPulseSkill>("Stream", game::SkillType::Active);
  EXPECT_FLOAT_EQ(pulse->cooldownTime, 1.0f);
  w.skills->UpdateCooldownMultiplier(0.1f);
  w.skills->UpdateCooldownMultiplier(0.1f);
  // Each reduction takes its share of what is left: 1 x 0.9 x 0.9 = 0.81, and not 1 - 0.2 = 0.8.
  EXPECT_NEAR(w.skills->CooldownMultiplier(), 0.81f, 1e-6f);
  EXPECT_EQ(pulse->cooldownUpdates, 2);
  // A continuous skill runs its own loop: reductions pass it by.
  EXPECT_EQ(stream->cooldownUpdates, 0);
  // An owned skill chosen again is upgraded, not started again.
  EXPECT_EQ(w.Take<TestPulseSkill>("Pulse", game::SkillType::Active), pulse);
  EXPECT_EQ(pulse->skillLevel, 2);
  EXPECT_FLOAT_EQ(pulse->cooldownTime, 1.0f);
  // A skill taken afterwards starts with the reduced cooldown; its template keeps its own.
  World fresh;
  fresh.skills->UpdateCooldownMultiplier(0.1f);
  fresh.skills->UpdateCooldownMultiplier(0.1f);
  auto* reduced = fresh.Take<TestPulseSkill>("Pulse", game::SkillType::Active);
  EXPECT_NEAR(reduced->cooldownTime, 0.81f, 1e-6f);
  // The counter starts at the reduced 0.81 s and has already run for the one frame inside Take, a
  // sixtieth of a second.
  EXPECT_NEAR(reduced->CooldownCounter(), 0.81f - 1.0f / 60.0f, 1e-5f);
  EXPECT_FLOAT_EQ(fresh.T("Pulse")->Prototype<TestPulseSkill>()->cooldownTime, 1.0f);
}

TEST(CooldownTest, AnActiveSkillFiresWhenItsCounterRunsOutWaitsForItsUseAndStopsWhenTheLevelIsLost) {
  World w;
  auto* pulse = w.Take<TestPulseSkill>("Pulse", game::SkillType::Active);
  // The cooldown is 1 s, or 60 frames. With the frame inside Take this makes 56, just short of it;
  // the next ten reach 66 and pass it once. The margins on both sides keep the test from depending
  // on the exact frame.
  w.engine.Step(55);
  EXPECT_EQ(pulse->fires, 0);
  w.engine.Step(10);
  ASSERT_EQ(pulse->fires, 1);
  EXPECT_TRUE(pulse->canFire);
  // Until the use completes the counter does not run.
  w.engine.Step(120);
  EXPECT_EQ(pulse->fires, 1);
  // The counter is back at its full value while the skill waits, so the next use comes a whole
  // cooldown after the flag is cleared.
  EXPECT_FLOAT_EQ(pulse->CooldownCounter(), 1.0f);
  pulse->canFire = false;
  w.engine.Step(65);
  EXPECT_EQ(pulse->fires, 2);
  pulse->canFire = false;
  // The flag was cleared just before, so the loop could go on; 120 frames would be enough for two
  // more uses if losing did not stop it.
  game::EventManager::LoseEvent();
  w.engine.Step(120);
  EXPECT_EQ(pulse->fires, 2);
  // A continuous skill never enters the loop.
  auto* stream = w.Take<TestPulseSkill>("Stream", game::SkillType::Active);
  w.engine.Step(200);
  EXPECT_EQ(stream->fires, 0);
}

TEST(UltimateChargeTest, EveryGainAddsAStepUntilReadyNothingWhileReadyOrRunningAndTheStagesRaiseTheTarget) {
  // A level of 2 s with two stages puts the boundary at 1 s. The targets are 3 gains in the first
  // stage and 5 in the second.
  World w({.levelSeconds = 2.0f});
  EXPECT_FLOAT_EQ(w.skills->ultiLoadAmount, 3.0f);
  w.skills->AddAmountToUltiLoad();
  w.skills->AddAmountToUltiLoad();
  EXPECT_FLOAT_EQ(w.skills->ultiAmount, 2.0f);
  EXPECT_FALSE(w.skills->ultiLoaded);
  w.skills->AddAmountToUltiLoad();
  EXPECT_TRUE(w.skills->ultiLoaded);
  // The charge goes back to zero as the target is reached, not when the ultimate is used;
  // ultiLoaded alone remembers that it is ready.
  EXPECT_FLOAT_EQ(w.skills->ultiAmount, 0.0f);
  // Ready: gains, gems included, add nothing.
  w.skills->AddAmountToUltiLoad();
  w.controller->OnGetExperience(1);
  EXPECT_FLOAT_EQ(w.skills->ultiAmount, 0.0f);
  // While the ultimate runs the hero is shielded and gains still count for nothing. Only
  // UltiFinished clears ultiLoaded, after which the next gem charges again.
  w.skills->UltiStarted();
  EXPECT_TRUE(w.controller->inAShield);
  w.skills->AddAmountToUltiLoad();
  EXPECT_FLOAT_EQ(w.skills->ultiAmount, 0.0f);
  w.skills->UltiFinished();
  EXPECT_FALSE(w.controller->inAShield);
  EXPECT_FALSE(w.skills->ultiLoaded);
  w.controller->OnGetExperience(1);
  EXPECT_FLOAT_EQ(w.skills->ultiAmount, 1.0f);
  // The clock's stage boundary (at 1 s) moves to the next stage's target; the charge is kept.
  w.engine.Step(70);
  EXPECT_EQ(w.skills->ultiLoadAmountIndex, 1);
  EXPECT_FLOAT_EQ(w.skills->ultiLoadAmount, 5.0f);
  EXPECT_FLOAT_EQ(w.skills->ultiAmount, 1.0f);
  // A stage beyond the list keeps the last target and says so.
  w.skills->UpdateUltiLoadAmount();
  EXPECT_FLOAT_EQ(w.skills->ultiLoadAmount, 5.0f);
  w.logs.ExpectContains("no ultimate charge for stage 3");
}

TEST(PlayerSkillControllerTest, WinningRemovesEverySkill) {
  World w;
  // These references turn empty when their object is destroyed, which is what the test asks about;
  // plain pointers could not show it. The frame after the event lets the removal take place.
  engine::Ref<TestRingSkill> ring = w.Take<TestRingSkill>("Ring", game::SkillType::Passive);
  engine::Ref<TestPulseSkill> pulse = w.Take<TestPulseSkill>("Pulse", game::SkillType::Active);
  game::EventManager::WinEvent();
  w.engine.Step();
  EXPECT_FALSE(ring);
  EXPECT_FALSE(pulse);
}

TEST(SkillWindowTest, ALevelUpAsksForTheOfferWindowAndAGrantRunsTheGameAtNormalSpeed) {
  World w;
  // Two gains of 10 and 20 lead from level 1 to 3. Both level-ups ask for the window, but the
  // missing display is reported only once.
  w.controller->OnGetExperience(10);
  w.controller->OnGetExperience(20);
  EXPECT_EQ(w.controller->CharacterLevel(), 3);
  // No heads-up display yet: said once, and the game is not paused.
  w.logs.Expect("SkillController: no heads-up display to show the skill window; level-ups offer no skills");
  EXPECT_FLOAT_EQ(w.engine.time().TimeScale(), 1.0f);
  // The pause is set by hand, since no window could open to cause one. Granting a skill through
  // the chooser must set the speed back to normal by itself.
  w.engine.time().SetTimeScale(0.0f);
  w.chooser->OnSelectSkill(w.T("Pulse"), game::SkillType::Active);
  EXPECT_FLOAT_EQ(w.engine.time().TimeScale(), 1.0f);
  EXPECT_EQ(w.skills->skillCounter, 1);
}

TEST(SkillWindowTest, WithoutASkillControllerALevelUpSaysSoOnce) {
  World w;
  w.engine.scene().Destroy(&w.chooser->gameObject());
  // A frame passes so that the chooser is really gone before the first level-up looks for it.
  w.engine.Step();
  w.controller->OnGetExperience(10);
  w.controller->OnGetExperience(20);
  w.logs.Expect("PlayerController: no SkillController in the scene; level-ups offer no skills");
}

TEST(SkillShowcaseTest, SlotsFillInOrderOfTakingAndAFullStripSaysSo) {
  // Fewer items than slots, so the third skill still fits into the inventory but finds no place in
  // the strip. It is granted all the same, without a showcase item.
  World w({.slots = 4, .showcaseItems = 2});
  w.Take<TestRingSkill>("Ring", game::SkillType::Passive);
  w.Take<TestPulseSkill>("Pulse", game::SkillType::Active);
  EXPECT_EQ(w.showcase->skillShowcaseItems[1]->skillIcon->sprite, "icon_pulse");
  auto* stream = w.Take<TestPulseSkill>("Stream", game::SkillType::Active);
  EXPECT_FALSE(stream->showcaseItem);
  w.logs.Expect("SkillShowcase: no free item for skill 3 (the strip holds 2)");
}

TEST(ElectricBallTest, BallsAreCountedAndOneHandedOverFliesToItsTargetAndIsGone) {
  World w;
  EXPECT_FALSE(w.skills->PlayerHasElectricBall());
  w.skills->ElectricBallCollected();
  w.skills->ElectricBallCollected();
  EXPECT_TRUE(w.skills->PlayerHasElectricBall());
  w.hero->transform().SetPosition(Vec3(1.0f, 0.0f, 2.0f));
  // Handing over one of the two balls lowers the count to 1 and sends out a visible ball. It
  // starts at the hero's position, which was moved away from the origin so that the two cannot be
  // confused.
  w.skills->GetElectericBall(Vec3(5.0f, 4.5f, 2.0f));
  EXPECT_EQ(w.skills->electricBallCounter, 1);
  auto* ball = w.engine.scene().FindObjectOfType<game::ElectricBallShowcase>();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->transform().Position(), Vec3(1.0f, 0.0f, 2.0f));
  // Held as a reference that notices the ball's removal. After 10 frames it must be on its way
  // towards the larger x of its target, and after 25, less than half a second, it must be gone.
  engine::Ref<game::ElectricBallShowcase> flying = ball;
  w.engine.Step(10);
  ASSERT_TRUE(flying);
  EXPECT_GT(flying->transform().Position().x, 1.0f);
  w.engine.Step(15);
  EXPECT_FALSE(flying);
}

}  // namespace
}  // namespace skills_test
