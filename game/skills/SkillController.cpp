/*
 * Decides which skills a level-up or a chest offers, and pauses the game while the choice is open.
 * An opening call shows the heads-up panel, reads how many offers it holds, and then either closes
 * it again or sets the time scale to 0; OnSelectSkill hands the choice to the inventory and sets
 * the scale back to 1. The two Select methods work in shared lists, so each draw overwrites the
 * one before. OnStart has to run first: it finds the inventory and listens for the event that
 * limits later draws to upgrades.
 */
#include "game/skills/SkillController.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/hud/UIManager.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/LevelUpSkillWindowController.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/RewardChestSkillWindowController.h"
#include "game/skills/SkillBase.h"

namespace game {

DS_FIELDS(SkillController) {
  r.Doc("Holds the skill table, opens the offer window on a level-up and grants the chosen skills.");
  r.Field("skillUIElements", &SkillController::skillUIElements).Required().Doc("the skill table");
  r.Field("playerSkillController", &SkillController::playerSkillController)
      .Doc("the character's inventory; default: the scene's");
}

// Only the two configured references carry over; the copy starts with empty lists, no runtime
// table and allSkillsSelected false.
SkillController::SkillController(const SkillController& other)
    : Component(other), skillUIElements(other.skillUIElements), playerSkillController(other.playerSkillController) {}

// Published at creation, not in OnStart, so that skills can reach the table through Instance when
// they start.
void SkillController::OnCreate() { Instance = this; }

void SkillController::OnStart() {
  if (playerSkillController.IsNull()) playerSkillController = PlayerSkillController::Instance.Get();
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    // Nothing in this class sets allSkillsSelected back to false, so after this event both draws
    // keep to owned skills.
    Listen(inventory->PlayerSelectedAllSkills,
           engine::Handler<>::Of<&SkillController::PlayerSkillController_PlayerSelectedAllSkills>(this));
  } else {
    log().Warning("SkillController: no PlayerSkillController in the scene; full slots go unnoticed");
  }
  runtimeSkillUIElements = skillUIElements;
  // The draws reuse these lists: a level-up in a fight allocates nothing.
  const size_t records = skillUIElements ? skillUIElements->skillDatas.size() : 0;
  // candidates_ takes at most one entry per record and offers_ at most three, so neither outgrows
  // this storage for a table of this size.
  candidates_.reserve(records);
  offers_.reserve(std::max<size_t>(records, 3));
  owned_.reserve(std::max<size_t>(records, 16));
}

void SkillController::OnUpdate() {
  // Developer shortcut: the table's first skill, without a window.
  if (!engine().input().GetKeyDown(engine::Key::G)) return;
  if (!skillUIElements || skillUIElements->skillDatas.empty()) return;
  const SkillData& first = skillUIElements->skillDatas.front();
  // Goes straight to the inventory instead of through OnSelectSkill, so the time scale stays as it
  // is.
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->CreateSkillObject(first.skillPrefab, first.skillType);
  }
}

void SkillController::OpenSkillWindow() {
  UIManager* display = UIManager::instance.Get();
  if (!display) {
    // Nothing would close the window again, so the game is not paused.
    if (warnedNoWindow_) return;
    warnedNoWindow_ = true;
    log().Warning("SkillController: no heads-up display to show the skill window; level-ups offer no skills");
    return;
  }
  display->EnableSkillWindowWithLevelUpSkillPanel();
  const engine::GameObject* panel = display->levelUpSkillPanel.Get();
  const auto* window = panel ? panel->GetComponent<LevelUpSkillWindowController>() : nullptr;
  if (window && window->OfferCount() == 0) {
    // Every skill is at its maximum: nothing to choose, the game goes on.
    log().Info("Level-up: every skill is at its maximum; nothing to offer");
    display->DisableSkillWindow();
    return;
  }
  // The pause comes last: the early returns above must leave the time scale alone, because with no
  // offer to press nothing would call OnSelectSkill to restore it.
  engine().time().SetTimeScale(0.0f);
}

void SkillController::OpenRewardSkillWindow(engine::Component* currentRewardChest) {
  UIManager* display = UIManager::instance.Get();
  if (!display) {
    // The flag is shared with OpenSkillWindow, so only the first missing display is logged,
    // whichever call meets it.
    if (warnedNoWindow_) return;
    warnedNoWindow_ = true;
    log().Warning("SkillController: no heads-up display to show the skill window; chests offer no skills");
    return;
  }
  display->EnableSkillWindowWithRewardedSkillPanel(currentRewardChest);
  const engine::GameObject* panel = display->rewardSkillWindow.Get();
  auto* window = panel ? panel->GetComponent<RewardChestSkillWindowController>() : nullptr;
  if (window && window->OfferCount() == 0) {
    log().Info("Reward chest: every skill is at its maximum; nothing to offer");
    window->Finish();
    return;
  }
  engine().time().SetTimeScale(0.0f);
}

// Falls back to the configured table, so a draw made before OnStart still finds records; null when
// neither pointer is set.
const SkillUIScriptable* SkillController::Table() const {
  return runtimeSkillUIElements ? runtimeSkillUIElements : skillUIElements;
}

// Owned skills are matched to records by skillName, so the name on a skill object must equal the
// one in the table for a maxed skill to drop out. Owned skills below their maximum stay in as
// upgrades. Without an inventory every record is a candidate.
void SkillController::Candidates() {
  candidates_.clear();
  const SkillUIScriptable* table = Table();
  if (!table) return;
  const PlayerSkillController* inventory = playerSkillController.Get();
  for (const SkillData& record : table->skillDatas) {
    bool maxed = false;
    if (inventory) {
      for (const engine::Ref<SkillBase>& ref : inventory->allSelectedSkills) {
        const SkillBase* owned = ref.Get();
        if (owned && owned->AtMaxLevel() && owned->skillName == record.skillName) maxed = true;
      }
    }
    if (!maxed) candidates_.push_back(&record);
  }
}

void SkillController::OwnedSkillsBelowMaximum() {
  owned_.clear();
  if (const PlayerSkillController* inventory = playerSkillController.Get()) {
    for (const engine::Ref<SkillBase>& ref : inventory->allSelectedSkills) {
      if (SkillBase* s = ref.Get(); s && !s->AtMaxLevel()) owned_.push_back(s);
    }
  }
  ShuffleList(owned_);
  offers_.clear();
  const SkillUIScriptable* table = Table();
  // The limit counts offers, not owned skills: one without a record is passed over and the next
  // takes its place. If the second of five has no record, the first, third and fourth are offered.
  for (size_t i = 0; i < owned_.size() && offers_.size() < 3; ++i) {
    if (const SkillData* record = table ? table->FindByName(owned_[i]->skillName) : nullptr) offers_.push_back(record);
  }
}

const std::vector<const SkillData*>& SkillController::SelectSkillsForLevelUpWindow() {
  if (allSkillsSelected) {
    OwnedSkillsBelowMaximum();
    return offers_;
  }
  Candidates();
  ShuffleList(candidates_);
  // After a full shuffle the front of the list is a fair random pick. Eight candidates give three
  // offers, two give two, and none gives an empty list.
  offers_.assign(candidates_.begin(), candidates_.begin() + static_cast<long>(std::min<size_t>(3, candidates_.size())));
  return offers_;
}

const std::vector<const SkillData*>& SkillController::SelectSkillsForRewardedSkillWindow() {
  if (allSkillsSelected) {
    OwnedSkillsBelowMaximum();
    return offers_;
  }
  Candidates();
  ShuffleList(candidates_);
  const PlayerSkillController* inventory = playerSkillController.Get();
  owned_.clear();
  if (inventory) {
    for (const engine::Ref<SkillBase>& ref : inventory->allSelectedSkills) {
      if (SkillBase* s = ref.Get(); s && !s->AtMaxLevel()) owned_.push_back(s);
    }
  }
  // Slots are counted against the owned skills still below their maximum.
  const int capacity = inventory ? inventory->MaxSkillCapacity() : 0;
  // With capacity 5 and 3 such skills, free is 2: up to 2 new offers and 1 bonus. With capacity 6
  // and 1 skill, free is 5: fresh is capped at 3 and bonus is 0. A negative free counts as 0 and
  // leaves room for 3 bonus offers.
  const int free = capacity - static_cast<int>(owned_.size());
  offers_.clear();
  const size_t fresh = free > 0 ? static_cast<size_t>(std::min(free, 3)) : 0;
  for (size_t i = 0; i < candidates_.size() && i < fresh; ++i) offers_.push_back(candidates_[i]);
  // The bonus offers: the first owned skills below their maximum, in order of taking.
  const SkillUIScriptable* table = Table();
  const size_t bonus = free < 3 ? static_cast<size_t>(3 - std::max(free, 0)) : 0;
  // A bonus may repeat a record drawn above, since candidates_ also holds owned skills below their
  // maximum. Here the limit counts owned skills, so one without a record is not replaced.
  for (size_t i = 0; i < owned_.size() && i < bonus; ++i) {
    if (const SkillData* record = table ? table->FindByName(owned_[i]->skillName) : nullptr) offers_.push_back(record);
  }
  return offers_;
}

int SkillController::RandomIndex(int from, int toExclusive) { return engine().random().Range(from, toExclusive); }

void SkillController::OnSelectSkill(const engine::Template* skillPrefab, SkillType skillType) {
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->CreateSkillObject(skillPrefab, skillType);
  } else {
    log().Warning("SkillController: no PlayerSkillController to grant the skill to");
  }
  // Runs even when no inventory took the skill, otherwise the pause set on opening would stay in
  // force.
  engine().time().SetTimeScale(1.0f);
}

}  // namespace game
