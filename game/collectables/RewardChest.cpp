/*
 * Runs a chest from its fall to its reward, driven by tweens, trigger events and the frame step.
 * Entering the volume starts a timer that Loading advances each frame; leaving it resets the timer
 * until the chest has opened. Once opened is set, the lid tween leads to ShowReward, which passes
 * this chest to the skill window. The window answers through OnSelectSkills, which ends the
 * chest's life.
 */
#include "game/collectables/RewardChest.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/tween/Tween.h"
#include "engine/core/ui/Image.h"
#include "engine/physics/Collider.h"
#include "game/collectables/CollectableController.h"
#include "game/skills/SkillController.h"

namespace game {

DS_FIELDS(RewardChest) {
  r.Doc("A reward chest: falls to the ground, opens when the character stands by it, and offers skills.");
  r.Field("groundedVFX", &RewardChest::groundedVFX).Doc("effect shown once the chest has landed");
  r.Field("chestCover", &RewardChest::chestCover).Required().Doc("the lid, turned open");
  r.Field("loadingTime", &RewardChest::loadingTime).Min(0.0).Doc("seconds the character must stay to open it");
  r.Field("rewardCanvas", &RewardChest::rewardCanvas).Doc("the loading indicator above the chest");
  r.Field("loadingImage", &RewardChest::loadingImage).Doc("the ring whose fill shows the loading");
}

RewardChest::RewardChest(const RewardChest& other)
    : Component(other),
      groundedVFX(other.groundedVFX),
      chestCover(other.chestCover),
      loadingTime(other.loadingTime),
      rewardCanvas(other.rewardCanvas),
      loadingImage(other.loadingImage) {}

void RewardChest::OnStart() {
  // The fall aims at height 0, whatever height the chest was made at. The Ref covers a chest
  // destroyed before it lands.
  engine::tween::MoveY(transform(), 0.0f, kFallSeconds).OnComplete([self = engine::Ref<RewardChest>(this)] {
    if (RewardChest* chest = self.Get()) chest->OnReachGround();
  });
}

void RewardChest::OnReachGround() {
  if (engine::GameObject* vfx = groundedVFX.Get()) vfx->SetActive(true);
}

bool RewardChest::IsCharacter(const engine::Collider& other) {
  return other.CompareTag("Player") && !other.IsTrigger();
}

void RewardChest::SetRing(float fill) {
  if (engine::Image* ring = loadingImage.Get()) ring->SetFillAmount(fill);
}

void RewardChest::OnTriggerEnter(engine::Collider& other) {
  // The opening flag makes a repeated entry harmless: without it, a second event would set the
  // progress back to zero.
  if (!IsCharacter(other) || opened || opening) return;
  opening = true;
  loading = true;
  SetRing(0.0f);
  loadingTimeCounter = 0.0f;
  if (engine::GameObject* canvas = rewardCanvas.Get()) canvas->SetActive(true);
}

void RewardChest::OnTriggerExit(engine::Collider& other) {
  // After the chest has opened, walking away no longer cancels anything and the lid and reward
  // carry on.
  if (!IsCharacter(other) || opened) return;
  opening = false;
  loading = false;
  SetRing(0.0f);
  loadingTimeCounter = 0.0f;
  if (engine::GameObject* canvas = rewardCanvas.Get()) canvas->SetActive(false);
}

void RewardChest::OnUpdate() { Loading(); }

void RewardChest::Loading() {
  if (!loading || opened) return;
  loadingTimeCounter += engine().time().DeltaTime();
  // A loadingTime of 0 would divide by zero, so the ring is simply shown full. Otherwise the fill
  // is the share of time passed: 0.75 s of 1.5 s gives 0.5.
  SetRing(loadingTime > 0.0f ? loadingTimeCounter / loadingTime : 1.0f);
  // The time must be exceeded, not just reached, so a counter of exactly 1.5 with a loadingTime of
  // 1.5 waits one more frame.
  if (loadingTimeCounter <= loadingTime) return;
  // Set before the lid starts to move, so later frames return early and do not start a second
  // tween or offer the reward again.
  opened = true;
  if (engine::GameObject* canvas = rewardCanvas.Get()) canvas->SetActive(false);
  engine::GameObject* lid = chestCover.Get();
  // Without a lid there is no tween to wait for, so the reward is offered at once.
  if (!lid) {
    ShowReward();
    return;
  }
  engine::tween::LocalRotate(lid->transform(), engine::Vec3(kLidAngle, 0.0f, 0.0f), kLidSeconds)
      .OnComplete([self = engine::Ref<RewardChest>(this)] {
        if (RewardChest* chest = self.Get()) chest->ShowReward();
      });
}

void RewardChest::ShowReward() {
  if (SkillController* skills = SkillController::Instance.Get()) {
    skills->OpenRewardSkillWindow(this);
  } else {
    log().Warning("RewardChest: no SkillController in the scene; the chest offers nothing");
  }
}

void RewardChest::OnSelectSkills() {
  // A window that reported twice must not free two places.
  if (rewardTaken_) return;
  rewardTaken_ = true;
  // The controller is found among the parents, so the place must be freed while the chest is still
  // attached, before it is destroyed.
  if (CollectableController* owner = gameObject().GetComponentInParent<CollectableController>()) {
    owner->ChestRewardTaken();
  }
  scene().Destroy(&gameObject());
}

}  // namespace game
