// Skill offers and their windows: the level-up and chest candidates, what a button shows, the
// chest's "TAKE 1" and "GET ALL", the game's speed around every window, fewer offers than buttons,
// the keyboard / gamepad focus between the offers, and the developer key. The windows are the
// game's own heads-up display (UI_GameCanvas) over a small skill table of test skills.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/Text.h"
#include "engine/core/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/collectables/CoinManager.h"
#include "game/flow/EventManager.h"
#include "game/hud/UIManager.h"
#include "game/player/PlayerController.h"
#include "game/records/PlayerStatsScriptable.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/LevelUpSkillWindowController.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/RewardChestSkillWindowController.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillButton.h"
#include "game/skills/SkillController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/LogCapture.h"

namespace offers_test {

namespace {

// Five skills, each with a maximum of 2: one more choice of an owned skill maxes it.
std::map<std::string, std::string> Files() {
  // The whole content lives in memory, keyed by path, so no file on disk is read. The names
  // alternate between the two families by index: Alpha, Charlie and Echo (0, 2, 4) are passive,
  // Bravo and Delta (1, 3) active.
  std::map<std::string, std::string> f{
      {"project.json", R"({"scenes": [], "tags": ["Untagged", "Player"], "layers": ["Default"]})"}};
  std::string table = R"({"type": "SkillUIScriptable", "skillDatas": [)";
  const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
  for (int i = 0; i < 5; ++i) {
    const std::string n = names[i];
    const bool passive = i % 2 == 0;
    // The template repeats the skillName and skillType that the table row below gives, because the
    // loader reports a table whose record differs from its template's skill component. Both come
    // from the same n and passive here, so they cannot drift apart. A maxLevel of 2 is the lowest
    // the loader accepts.
    f["templates/" + n + ".json"] =
        std::string(R"({"components": [{"type": ")") + (passive ? "PassiveSkill" : "Skill") + R"(", "skillName": ")" +
        n + R"(", "skillType": ")" + (passive ? "Passive" : "Active") + R"(", "maxLevel": 2}]})";
    // The comma goes in front of every row but the first, which keeps the list valid JSON. The
    // icon and description are derived from the name, so a test can tell from a button's name
    // alone what its other fields must show.
    table += std::string(i ? "," : "") + R"({"skillName": ")" + n + R"(", "skillType": ")" +
             (passive ? "Passive" : "Active") + R"(", "skillPrefab": ")" + n + R"(", "skillIcon": "icon_)" + n +
             R"(", "skillDescription": "About )" + n + R"("})";
  }
  f["records/Table.json"] = table + "]}";
  return f;
}

// A chest being opened: counts how often the window says its reward was taken.
class TestChest : public engine::Component, public game::IRewardChest {
 public:
  int taken = 0;
  void OnSelectSkills() override { ++taken; }
};

}  // namespace

// Fixture with two sets of content: game_ supplies only the display template, while skills_ holds
// the test table and its skill templates. Build makes a complete world from them and may be called
// again within a test, which replaces the engine and every raw pointer below. A pointer, button or
// window fetched before a second Build must not be used after it.
class SkillOffersTest : public ::testing::Test {
 protected:
  // Six slots are one more than the table has skills, so by default the slots never fill up. Tests
  // about full or scarce slots call Build again with a smaller number.
  void SetUp() override {
    game_ = testing_support::GameContent();
    if (game_) Build(6);
  }

  // The heads-up display, the purse, the chooser on the test table and a hero with `slots` slots.
  void Build(int slots) {
    // The order matters on a second Build: the log capture was made on the engine's log, and the
    // engine's scene holds objects made from the templates in skills_. Each is therefore released
    // before what it depends on.
    logs_.reset();
    engine_.reset();
    skills_ = std::make_unique<engine::Content>();
    ASSERT_TRUE(skills_->LoadFiles(Files()));
    engine::EngineOptions o;
    o.echoLog = false;
    engine_ = std::make_unique<engine::Engine>(o);
    logs_ = std::make_unique<testing_support::LogCapture>(engine_->log());
    // The engine asks this function for its input. The movement stays as the test set it until the
    // test changes it, like a held key, while submit_ is cleared as soon as it is read, so setting
    // it once presses Enter for exactly one frame.
    engine_->input().SetBackend(std::make_unique<engine::ScriptedInput>([this](uint64_t, engine::InputFrame& f) {
      f.moveAxis = move_;
      f.submitWentDown = submit_;
      submit_ = false;
    }));
    engine_->AddSystem<engine::UiSystem>(*engine_);
    engine::Scene& scene = engine_->scene();
    table_ = skills_->FindRecord<game::SkillUIScriptable>("Table");
    coins_ = scene.CreateObject("CoinManager")->AddComponent<game::CoinManager>();
    chooser_ = scene.CreateObject("SkillController")->AddComponent<game::SkillController>();
    chooser_->skillUIElements = table_;
    game_->FindTemplate("UI_GameCanvas")->Instantiate(scene);
    stats_.health = 100.0f;
    // The hero's fields are filled in between BeginBuild and EndBuild, so the stats, the slot
    // count and the ultimate's charge list are in place before the hero is finished. The stats are
    // a member of the fixture because the controller keeps a pointer to them.
    engine::GameObject* hero = scene.BeginBuild("Player");
    hero->tag = "Player";
    hero->AddComponent<game::PlayerController>()->playerStatsPersistent = &stats_;
    inventory_ = hero->AddComponent<game::PlayerSkillController>();
    inventory_->maxSkillCapacity = slots;
    inventory_->ultiLoadAmountsOnEveryStage = {100};
    scene.EndBuild(*hero);
    chooser_->playerSkillController = inventory_;
    engine_->Step();
    game::EventManager::GameStartEvent();  // shows the in-level group with the skill showcase
    engine_->Step();
    hud_ = game::UIManager::instance.Get();
    ASSERT_NE(hud_, nullptr);
  }
  // The engine has to go before the fixture's members do. stats_ is declared after engine_ and so
  // would be destroyed first, while the hero in the engine's scene still points to it. skills_ is
  // left to the fixture's own destruction and outlasts the engine.
  void TearDown() override {
    logs_.reset();
    engine_.reset();
  }

  const engine::Template* T(const std::string& name) const { return skills_->FindTemplate(name); }
  // Takes the skill `times` times (the second time upgrades it to its maximum).
  void Own(const std::string& name, int times = 1) {
    // The name must be one of the table's, since the result is dereferenced at once.
    const game::SkillData& r = *table_->FindByName(name);
    for (int i = 0; i < times; ++i) {
      inventory_->CreateSkillObject(r.skillPrefab, r.skillType);
      // A frame runs after every grant, so a newly made skill is settled in the inventory before
      // the next grant or check looks for it. With times at 2 the first pass creates the skill at
      // level 1 and the second raises it to 2.
      engine_->Step();
    }
  }
  // Keeps the order of the offers, which the chest tests rely on: there the position tells a fresh
  // offer from a bonus one.
  static std::vector<std::string> Names(const std::vector<const game::SkillData*>& offers) {
    std::vector<std::string> out;
    for (const game::SkillData* d : offers) out.push_back(d->skillName);
    return out;
  }
  // Returns null for a skill that is not owned, which tests also use as a plain yes or no. Empty
  // references in the list are skipped.
  game::SkillBase* Owned(const std::string& name) const {
    for (const auto& ref : inventory_->allSelectedSkills) {
      if (ref && ref->skillName == name) return ref.Get();
    }
    return nullptr;
  }
  // The panel is looked up through hud_ at every call and not stored, so it stays right after a
  // Build that replaced the display.
  game::LevelUpSkillWindowController& LevelUpPanel() const {
    return *hud_->levelUpSkillPanel->GetComponent<game::LevelUpSkillWindowController>();
  }
  game::RewardChestSkillWindowController& ChestPanel() const {
    return *hud_->rewardSkillWindow->GetComponent<game::RewardChestSkillWindowController>();
  }
  // A button counts as shown only if it and all its parents are active, so the result is empty
  // while the window itself is hidden. The order of the buttons is kept, which makes an index here
  // the position on screen among the shown ones.
  std::vector<game::SkillButton*> Shown(const std::vector<engine::Ref<game::SkillButton>>& buttons) const {
    std::vector<game::SkillButton*> out;
    for (const auto& b : buttons) {
      if (b && b->gameObject().ActiveInHierarchy()) out.push_back(b.Get());
    }
    return out;
  }
  // The marker text separates a reference that was never set from a label that is merely empty,
  // and shows up readably in a failed comparison.
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->GetText() : "<none>"; }
  float TimeScale() const { return engine_->time().TimeScale(); }

  const engine::Content* game_ = nullptr;  // the game's own, for its display
  // Declared before engine_ so that it is destroyed after it: members go in reverse order of
  // declaration.
  std::unique_ptr<engine::Content> skills_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> logs_;
  game::PlayerStatsScriptable stats_;
  game::SkillUIScriptable* table_ = nullptr;
  game::CoinManager* coins_ = nullptr;
  game::SkillController* chooser_ = nullptr;
  game::PlayerSkillController* inventory_ = nullptr;
  game::UIManager* hud_ = nullptr;
  engine::Vec2 move_{0.0f};
  bool submit_ = false;
};

// Three elements have 3! = 6 orders. With 400 shuffles an even shuffle would miss a given order
// with a chance of (5/6)^400, about 2 in 10^32, so a missing order points to the shuffle and not
// to bad luck. The test asks that every order occurs, not how often.
TEST_F(SkillOffersTest, ShuffleIsAForwardFisherYatesOverEveryOrder) {
  std::set<std::vector<int>> seen;
  for (int i = 0; i < 400; ++i) {
    std::vector<int> v{0, 1, 2};
    chooser_->ShuffleList(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // Sorting a copy shows that the shuffle only moves elements and neither loses nor doubles one.
    // The unsorted v is what goes into the set of seen orders.
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
  std::vector<int> empty;
  chooser_->ShuffleList(empty);
  EXPECT_TRUE(empty.empty());
}

// One row of the table below: a hero's slots and owned skills, and what the level-up draw must
// then yield. In every row the number of offers is the smaller of 3 and the size of the allowed
// set.
struct CandidateCase {
  const char* name;
  int slots;
  std::vector<std::pair<std::string, int>> owned;  // skill, times taken (2 = at its maximum)
  std::set<std::string> allowed;                   // what may be offered
  size_t offers;                                   // how many offers every draw makes
};

class LevelUpCandidates : public SkillOffersTest, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(LevelUpCandidates, OffersComeFromTheAllowedRecordsOnceEachAtMostThree) {
  const CandidateCase& c = GetParam();
  // SetUp has already built a world with six slots; this replaces it with one that has the row's
  // number.
  Build(c.slots);
  for (const auto& [name, times] : c.owned) Own(name, times);
  std::set<std::string> offered;
  // A single draw shows at most three records, so many draws are needed before the union can be
  // compared with the allowed set. In an even draw of three from five a given record is missed
  // with a chance of 2/5, which over 200 draws is practically nil.
  for (int draw = 0; draw < 200; ++draw) {
    const std::vector<std::string> names = Names(chooser_->SelectSkillsForLevelUpWindow());
    ASSERT_EQ(names.size(), c.offers);
    const std::set<std::string> distinct(names.begin(), names.end());
    ASSERT_EQ(distinct.size(), names.size()) << "no record twice";
    for (const std::string& n : names) ASSERT_TRUE(c.allowed.count(n)) << n;
    offered.insert(names.begin(), names.end());
  }
  // Every allowed record turns up sooner or later.
  EXPECT_EQ(offered, c.allowed);
}

// Two rules meet in these rows. A skill at its maximum drops out whatever the slots, and once the
// slots are full, skills not owned drop out too. In the row with four slots and four owned skills,
// Charlie goes for being at level 2 and Echo for not being owned, which leaves three. In the last
// row a slot is still free, but nothing is left to put in it or to raise.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelUpCandidates,
    ::testing::Values(
        CandidateCase{"NothingOwned", 6, {}, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, 3},
        CandidateCase{"OwnedBelowTheirMaximumStay",
                      6,
                      {{"Alpha", 1}, {"Bravo", 1}},
                      {"Alpha", "Bravo", "Charlie", "Delta", "Echo"},
                      3},
        CandidateCase{
            "TwoAtTheirMaximumAreNeverOffered", 6, {{"Alpha", 2}, {"Delta", 2}}, {"Bravo", "Charlie", "Echo"}, 3},
        CandidateCase{"FullSlotsOfferOwnedSkillsBelowTheirMaximum",
                      4,
                      {{"Alpha", 1}, {"Bravo", 1}, {"Charlie", 2}, {"Delta", 1}},
                      {"Alpha", "Bravo", "Delta"},
                      3},
        CandidateCase{
            "FullSlotsWithTwoBelowTheirMaximum", 3, {{"Alpha", 1}, {"Bravo", 2}, {"Echo", 1}}, {"Alpha", "Echo"}, 2},
        CandidateCase{"EverySkillAtItsMaximum",
                      6,
                      {{"Alpha", 2}, {"Bravo", 2}, {"Charlie", 2}, {"Delta", 2}, {"Echo", 2}},
                      {},
                      0}),
    [](const ::testing::TestParamInfo<CandidateCase>& p) { return std::string(p.param.name); });

TEST_F(SkillOffersTest, TheLevelUpWindowPausesShowsEnableOrTheOwnedLevelAndAPressGrantsAndResumes) {
  Own("Alpha");     // owned, level 1: "LEVEL 1"
  Own("Bravo", 2);  // at its maximum: never offered
  chooser_->OpenSkillWindow();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_TRUE(hud_->dimedBackground->ActiveInHierarchy());
  EXPECT_FALSE(hud_->joystickCanvas->ActiveInHierarchy());
  // With Bravo out, four candidates compete for three buttons, so Alpha may or may not be among
  // them. This is why the checks below depend on the name a button shows and do not expect fixed
  // names.
  const std::vector<game::SkillButton*> shown = Shown(LevelUpPanel().skillButtons);
  ASSERT_EQ(shown.size(), 3u);
  for (game::SkillButton* b : shown) {
    const std::string name = TextOf(b->skillName);
    EXPECT_NE(name, "Bravo");
    EXPECT_EQ(TextOf(b->skillLevelText), name == "Alpha" ? "LEVEL 1" : "ENABLE") << name;
    EXPECT_EQ(TextOf(b->skillDescription), "About " + name);
    EXPECT_EQ(b->skillIcon->sprite, "icon_" + name);
    EXPECT_TRUE(b->skillButton->IsInteractable());
    EXPECT_FALSE(b->bonusStampObject->ActiveSelf());
    EXPECT_FALSE(b->Extra());
  }
  // The name is copied before the press, because the press closes the window and the label may no
  // longer be relied on. The speed and the windows are checked right after the press without a
  // frame, while the granted skill is looked up after one.
  const std::string chosen = TextOf(shown[1]->skillName);
  ASSERT_TRUE(shown[1]->skillButton->Click());
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_FALSE(hud_->dimedBackground->ActiveInHierarchy());
  EXPECT_TRUE(hud_->joystickCanvas->ActiveInHierarchy());
  engine_->Step();
  ASSERT_NE(Owned(chosen), nullptr);
  // Choosing Alpha upgrades it from 1 to 2; any other choice is a new skill and starts at 1.
  EXPECT_EQ(Owned(chosen)->skillLevel, chosen == "Alpha" ? 2 : 1);
}

TEST_F(SkillOffersTest, FewerOffersThanButtonsHideTheRestAndNoOfferAtAllLeavesTheGameRunning) {
  Build(2);
  Own("Alpha");
  Own("Bravo", 2);  // both slots full, one skill below its maximum
  chooser_->OpenSkillWindow();
  std::vector<game::SkillButton*> shown = Shown(LevelUpPanel().skillButtons);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(TextOf(shown[0]->skillName), "Alpha");
  EXPECT_EQ(TimeScale(), 0.0f);
  // This press raises Alpha to 2, so both slots now hold skills at their maximum and the next
  // window has no candidate at all.
  shown[0]->skillButton->Click();
  EXPECT_EQ(TimeScale(), 1.0f);
  engine_->Step();
  ASSERT_TRUE(Owned("Alpha")->AtMaxLevel());

  // Nothing left to offer: the window closes as it opens and the game is not paused.
  chooser_->OpenSkillWindow();
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_FALSE(hud_->dimedBackground->ActiveInHierarchy());
  EXPECT_TRUE(hud_->joystickCanvas->ActiveInHierarchy());
  // A chest with nothing to offer is done at once.
  TestChest* chest = engine_->scene().CreateObject("Chest")->AddComponent<TestChest>();
  // The chest is told that its reward was taken although no button was pressed, so a chest without
  // offers does not keep waiting for a choice.
  chooser_->OpenRewardSkillWindow(chest);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_FALSE(hud_->dimedBackground->ActiveInHierarchy());
  EXPECT_EQ(chest->taken, 1);
}

TEST_F(SkillOffersTest, ChestOffersNewSkillsForTheFreeSlotsThenStampedBonusOffersOfOwnedSkills) {
  // 4 slots, 3 owned of which one is at its maximum: 2 free, so two new skills and the first owned
  // skill below its maximum.
  Build(4);
  Own("Alpha");
  Own("Bravo", 2);
  Own("Charlie");
  for (int draw = 0; draw < 50; ++draw) {
    // The first two positions are the fresh offers and may differ from draw to draw; they must
    // only differ from each other and leave out Bravo. The third is fixed: Alpha was taken before
    // Charlie, so it is the first owned skill still below its maximum.
    const std::vector<std::string> names = Names(chooser_->SelectSkillsForRewardedSkillWindow());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NE(names[0], "Bravo");
    EXPECT_NE(names[1], "Bravo");
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(names[2], "Alpha");
  }
  engine::GameObject* chestObject = engine_->scene().CreateObject("Chest");
  TestChest* chest = chestObject->AddComponent<TestChest>();
  // The price is 50, as the label checked below shows, so the purse starts at 49.
  coins_->AddLevelCoin(ChestPanel().GetAllPrice() - 1);
  chooser_->OpenRewardSkillWindow(chest);
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(ChestPanel().currentChest.Get(), chest);
  const std::vector<game::SkillButton*> shown = Shown(ChestPanel().skillButtons);
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < shown.size(); ++i) {
    // In the chest window the offers only display; the choice is made with the two buttons for one
    // or for all. The stamp goes by position: all but the first offer are extras, even when the
    // second is a fresh skill.
    EXPECT_FALSE(shown[i]->skillButton->IsInteractable()) << i;
    EXPECT_EQ(shown[i]->bonusStampObject->ActiveSelf(), i > 0) << i;
    EXPECT_EQ(shown[i]->Extra(), i > 0) << i;
  }
  EXPECT_EQ(TextOf(shown[2]->skillLevelText), "LEVEL 1");
  EXPECT_EQ(TextOf(ChestPanel().getAllButtonText), "GET ALL 50");
  // One coin short: "GET ALL" cannot be pressed.
  EXPECT_FALSE(ChestPanel().getAllButton->IsInteractable());
  EXPECT_TRUE(ChestPanel().getOneButton->IsInteractable());
  // Hiding the window by hand grants nothing and does not count as taking the reward, so the count
  // of 1 further down comes from the one press of "GET ALL". The speed has to be set back here
  // because the window had paused the game.
  hud_->DisableSkillWindow();
  engine_->time().SetTimeScale(1.0f);

  // With the price in the purse "GET ALL" takes all three: when both fresh offers are skills not
  // owned yet (Charlie, owned below its maximum, may be one too), five skills in four slots.
  coins_->AddLevelCoin(3);  // 52
  std::string first, second;
  // Only Delta and Echo are not owned at this point, so the loop reopens the window until they are
  // the two fresh offers, in either order. It leaves the last window open for the press, and the
  // assertion after it fails if no draw ever fitted.
  for (int tries = 0; tries < 100; ++tries) {
    chooser_->OpenRewardSkillWindow(chest);
    first = TextOf(ChestPanel().skillButtons[0]->skillName);
    second = TextOf(ChestPanel().skillButtons[1]->skillName);
    if (!Owned(first) && !Owned(second)) break;
    hud_->DisableSkillWindow();
    engine_->time().SetTimeScale(1.0f);
  }
  ASSERT_FALSE(Owned(first) || Owned(second));
  ASSERT_TRUE(ChestPanel().getAllButton->IsInteractable());
  ASSERT_TRUE(ChestPanel().getAllButton->Click());
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_EQ(chest->taken, 1);
  // 52 coins less the price of 50 leave 2. The three owned skills and two new ones make five, more
  // than the four slots, and the bonus offer lifts Alpha from 1 to 2.
  EXPECT_EQ(coins_->EarnedCoin(), 2);
  EXPECT_EQ(TextOf(hud_->coinText), "2");
  engine_->Step();
  EXPECT_EQ(inventory_->allSelectedSkills.size(), 5u);
  EXPECT_NE(Owned(first), nullptr);
  EXPECT_NE(Owned(second), nullptr);
  EXPECT_TRUE(Owned("Alpha")->AtMaxLevel());
}

TEST_F(SkillOffersTest, TakeOneGrantsOnlyTheFirstOfferThatIsNoBonus) {
  Build(3);
  Own("Alpha");
  Own("Bravo");  // one free slot: one new skill, then two bonus offers (Alpha, Bravo)
  engine::GameObject* chestObject = engine_->scene().CreateObject("Chest");
  TestChest* chest = chestObject->AddComponent<TestChest>();
  chooser_->OpenRewardSkillWindow(chest);
  const std::vector<game::SkillButton*> shown = Shown(ChestPanel().skillButtons);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(TextOf(shown[1]->skillName), "Alpha");
  EXPECT_EQ(TextOf(shown[2]->skillName), "Bravo");
  // The first offer is any skill below its maximum, owned or not.
  const std::string fresh = TextOf(shown[0]->skillName);
  // Zero stands for a skill not owned yet, so "one more than before" holds for both outcomes: a
  // new skill goes from 0 to 1, an owned one from 1 to 2.
  const int freshLevel = Owned(fresh) ? Owned(fresh)->skillLevel : 0;
  // The sum of all levels rises by one for a new skill and for an upgrade alike, so it notices a
  // stray grant of either kind. Here it starts at 2, for Alpha and Bravo at level 1, and must end
  // at 3.
  const auto levels = [&] {
    int sum = 0;
    for (const auto& ref : inventory_->allSelectedSkills) sum += ref ? ref->skillLevel : 0;
    return sum;
  };
  const int before = levels();
  ASSERT_TRUE(ChestPanel().getOneButton->Click());
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(chest->taken, 1);
  EXPECT_EQ(coins_->EarnedCoin(), 0);
  engine_->Step();
  ASSERT_NE(Owned(fresh), nullptr);
  EXPECT_EQ(Owned(fresh)->skillLevel, freshLevel + 1);
  EXPECT_EQ(levels(), before + 1);  // that one grant only
}

TEST_F(SkillOffersTest, ArrowKeysOrTheStickMoveAVisibleFocusAndEnterOrAPressesIt) {
  chooser_->OpenSkillWindow();
  const std::vector<game::SkillButton*> shown = Shown(LevelUpPanel().skillButtons);
  ASSERT_EQ(shown.size(), 3u);
  // Gives the index of the marked button only if exactly one marker is visible. None gives -10 and
  // two give -12, values that match no index, so a missing or doubled marker fails the comparison
  // and tells which it was.
  const auto focusedIndex = [&] {
    int at = -1, markers = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i]->skillButton->focusMarker->ActiveSelf()) {
        at = static_cast<int>(i);
        ++markers;
      }
    }
    return markers == 1 ? at : -10 - markers;
  };
  engine_->Step();
  EXPECT_EQ(focusedIndex(), 0);
  // (x, y) of the movement: down / right go on, up / left go back; a held deflection counts once.
  const struct {
    engine::Vec2 move;
    int focus;
  } steps[] = {{{0, -1}, 1}, {{0, -1}, 1}, {{0, 0}, 1}, {{0, -0.8f}, 2},   {{0, 0}, 2},       {{0, -1}, 2},
               {{0, 0}, 2},  {{-1, 0}, 1}, {{0, 0}, 1}, {{0.2f, 0.3f}, 1}, {{0.9f, 0.1f}, 2}, {{0, 0.7f}, 1}};
  for (const auto& s : steps) {
    move_ = s.move;
    engine_->Step();
    ASSERT_EQ(focusedIndex(), s.focus) << s.move.x << "," << s.move.y;
  }
  move_ = engine::Vec2(0.0f);
  // A neutral frame ends the last deflection, so the press that follows meets a resting stick. The
  // focus is at index 1 then, whose name is noted before the window closes.
  engine_->Step();
  const std::string chosen = TextOf(shown[1]->skillName);
  submit_ = true;
  engine_->Step();
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(hud_->skillWindow->ActiveInHierarchy());
  engine_->Step();
  EXPECT_NE(Owned(chosen), nullptr);
  EXPECT_EQ(inventory_->allSelectedSkills.size(), 1u);
  // With no window open the keys steer the joystick again and Enter presses nothing.
  submit_ = true;
  engine_->Step();
  EXPECT_EQ(inventory_->allSelectedSkills.size(), 1u);
}

TEST_F(SkillOffersTest, AKeyHeldAsTheWindowOpensMovesNothingUntilLetGo) {
  move_ = engine::Vec2(0.0f, -1.0f);
  // The key is already down for a frame before the window opens. Three more frames with it held
  // must leave the focus on the first offer; only the release and the second press below move it
  // on.
  engine_->Step();
  chooser_->OpenSkillWindow();
  engine_->Step(3);
  engine::FocusGroup* group = hud_->levelUpSkillPanel->GetComponent<engine::FocusGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Focused(), LevelUpPanel().skillButtons[0]->skillButton.Get());
  move_ = engine::Vec2(0.0f);
  engine_->Step();
  move_ = engine::Vec2(0.0f, -1.0f);
  engine_->Step();
  EXPECT_EQ(group->Focused(), LevelUpPanel().skillButtons[1]->skillButton.Get());
}

TEST_F(SkillOffersTest, TheGKeyGrantsTheTablesFirstSkillWithoutAWindow) {
  // This replaces the fixture's input. The key is down on even frames only, so any four frames in
  // a row contain two separate presses: the first creates Alpha at level 1, the second upgrades it
  // to 2.
  engine_->input().SetBackend(std::make_unique<engine::ScriptedInput>([](uint64_t frame, engine::InputFrame& f) {
    f.keysHeld.set(static_cast<size_t>(engine::Key::G), frame % 2 == 0);
  }));
  engine_->Step(4);
  ASSERT_NE(Owned("Alpha"), nullptr);
  EXPECT_EQ(Owned("Alpha")->skillLevel, 2);
  EXPECT_EQ(inventory_->allSelectedSkills.size(), 1u);
  EXPECT_FALSE(hud_->skillWindow->ActiveInHierarchy());
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST(SkillButtonTest, TheLevelLabelReadsEnableForLevelZeroAndLevelNOtherwise) {
  EXPECT_EQ(game::SkillButton::LevelLabel("0"), "ENABLE");
  EXPECT_EQ(game::SkillButton::LevelLabel("1"), "LEVEL 1");
  EXPECT_EQ(game::SkillButton::LevelLabel("12"), "LEVEL 12");
  // The label goes by the text and not by its value: only the exact text "0" reads as not owned,
  // and "00" is kept as it is.
  EXPECT_EQ(game::SkillButton::LevelLabel("00"), "LEVEL 00");
}

}  // namespace offers_test
