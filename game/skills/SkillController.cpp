#include "game/skills/SkillController.h"

#include <algorithm>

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

SkillController::SkillController(const SkillController& other)
    : Component(other), skillUIElements(other.skillUIElements), playerSkillController(other.playerSkillController) {}

void SkillController::OnCreate() { Instance = this; }

void SkillController::OnStart() {
  if (playerSkillController.IsNull()) playerSkillController = PlayerSkillController::Instance.Get();
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->PlayerSelectedAllSkills.Subscribe(
        engine::Handler<>::Of<&SkillController::PlayerSkillController_PlayerSelectedAllSkills>(this));
    subscribed_ = true;
  } else {
    log().Warning("SkillController: no PlayerSkillController in the scene; full slots go unnoticed");
  }
  runtimeSkillUIElements = skillUIElements;
}

void SkillController::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->PlayerSelectedAllSkills.Unsubscribe(
        engine::Handler<>::Of<&SkillController::PlayerSkillController_PlayerSelectedAllSkills>(this));
  }
}

void SkillController::OnUpdate() {
  // Developer shortcut: the table's first skill, without a window.
  if (!engine().input().GetKeyDown(engine::Key::G)) return;
  if (!skillUIElements || skillUIElements->skillDatas.empty()) return;
  const SkillData& first = skillUIElements->skillDatas.front();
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
  engine().time().SetTimeScale(0.0f);
}

void SkillController::OpenRewardSkillWindow(engine::Component* currentRewardChest) {
  UIManager* display = UIManager::instance.Get();
  if (!display) {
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

std::vector<const SkillData*> SkillController::Candidates() const {
  std::vector<const SkillData*> candidates;
  const SkillUIScriptable* table = runtimeSkillUIElements ? runtimeSkillUIElements : skillUIElements;
  if (!table) return candidates;
  const PlayerSkillController* inventory = playerSkillController.Get();
  candidates.reserve(table->skillDatas.size());
  for (const SkillData& record : table->skillDatas) {
    bool maxed = false;
    if (inventory) {
      for (const engine::Ref<SkillBase>& ref : inventory->allSelectedSkills) {
        const SkillBase* owned = ref.Get();
        if (owned && owned->AtMaxLevel() && owned->skillName == record.skillName) maxed = true;
      }
    }
    if (!maxed) candidates.push_back(&record);
  }
  return candidates;
}

std::vector<const SkillData*> SkillController::OwnedSkillsBelowMaximum() {
  std::vector<SkillBase*> owned;
  if (const PlayerSkillController* inventory = playerSkillController.Get()) {
    for (const engine::Ref<SkillBase>& ref : inventory->allSelectedSkills) {
      if (SkillBase* s = ref.Get(); s && !s->AtMaxLevel()) owned.push_back(s);
    }
  }
  ShuffleList(owned);
  std::vector<const SkillData*> offers;
  const SkillUIScriptable* table = runtimeSkillUIElements ? runtimeSkillUIElements : skillUIElements;
  for (size_t i = 0; i < owned.size() && offers.size() < 3; ++i) {
    if (const SkillData* record = table ? table->FindByName(owned[i]->skillName) : nullptr) offers.push_back(record);
  }
  return offers;
}

std::vector<const SkillData*> SkillController::SelectSkillsForLevelUpWindow() {
  if (allSkillsSelected) return OwnedSkillsBelowMaximum();
  std::vector<const SkillData*> candidates = Candidates();
  ShuffleList(candidates);
  if (candidates.size() > 3) candidates.resize(3);
  return candidates;
}

std::vector<const SkillData*> SkillController::SelectSkillsForRewardedSkillWindow() {
  if (allSkillsSelected) return OwnedSkillsBelowMaximum();
  std::vector<const SkillData*> candidates = Candidates();
  ShuffleList(candidates);
  const PlayerSkillController* inventory = playerSkillController.Get();
  std::vector<const SkillBase*> belowMaximum;
  if (inventory) {
    for (const engine::Ref<SkillBase>& ref : inventory->allSelectedSkills) {
      if (const SkillBase* s = ref.Get(); s && !s->AtMaxLevel()) belowMaximum.push_back(s);
    }
  }
  // Slots are counted against the owned skills still below their maximum.
  const int capacity = inventory ? inventory->MaxSkillCapacity() : 0;
  const int free = capacity - static_cast<int>(belowMaximum.size());
  std::vector<const SkillData*> offers;
  const size_t fresh = free > 0 ? static_cast<size_t>(std::min(free, 3)) : 0;
  for (size_t i = 0; i < candidates.size() && i < fresh; ++i) offers.push_back(candidates[i]);
  // The bonus offers: the first owned skills below their maximum, in order of taking.
  const SkillUIScriptable* table = runtimeSkillUIElements ? runtimeSkillUIElements : skillUIElements;
  const size_t bonus = free < 3 ? static_cast<size_t>(3 - std::max(free, 0)) : 0;
  for (size_t i = 0; i < belowMaximum.size() && i < bonus; ++i) {
    if (const SkillData* record = table ? table->FindByName(belowMaximum[i]->skillName) : nullptr) offers.push_back(record);
  }
  return offers;
}

int SkillController::RandomIndex(int from, int toExclusive) { return engine().random().Range(from, toExclusive); }

void SkillController::OnSelectSkill(const engine::Template* skillPrefab, SkillType skillType) {
  if (PlayerSkillController* inventory = playerSkillController.Get()) {
    inventory->CreateSkillObject(skillPrefab, skillType);
  } else {
    log().Warning("SkillController: no PlayerSkillController to grant the skill to");
  }
  engine().time().SetTimeScale(1.0f);
}

}  // namespace game
