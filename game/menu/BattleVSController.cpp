/*
 * Plays the versus banner as a chain of timed steps that ends by asking the menu to load the
 * level. StartUIAnimation shows the chapter's boss figure, starts the middle piece and schedules
 * the other two. The middle piece moves from 0 to 0.4 s, the top from 0.2 to 0.4 s and the bottom
 * from 0.3 to 0.5 s. The bottom piece therefore finishes last, and its end drives
 * AnimationComplete; changing the delays or durations can break that order.
 */
#include "game/menu/BattleVSController.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/tween/Tweens.h"
#include "game/flow/LevelDataKeeper.h"
#include "game/menu/MainMenuManager.h"
#include "game/records/LevelDatas.h"

namespace game {

namespace {
// Starts a world move of `piece` to where `rest` is; an inert tween when either is missing.
engine::Tween MovePiece(const engine::Ref<engine::GameObject>& piece, const engine::Ref<engine::GameObject>& rest,
                        float seconds) {
  engine::GameObject* p = piece.Get();
  engine::GameObject* r = rest.Get();
  if (!p || !r) return {};
  // The target is read once, when the move starts, so a rest place that shifts later is not
  // followed.
  return engine::tween::Move(p->transform(), r->transform().Position(), seconds);
}
}  // namespace

DS_FIELDS(BattleVSController) {
  r.Doc("The versus banner shown when the drone has been called.");
  r.Field("minibossesForRenderTexture", &BattleVSController::minibossesForRenderTexture)
      .Doc("one boss figure per chapter, in chapter order");
  r.Field("topPart", &BattleVSController::topPart).Required();
  r.Field("middlePart", &BattleVSController::middlePart).Required();
  r.Field("bottomPart", &BattleVSController::bottomPart).Required();
  r.Field("topPartOriginal", &BattleVSController::topPartOriginal).Required().Doc("the top piece's rest place");
  r.Field("middlePartOriginal", &BattleVSController::middlePartOriginal)
      .Required()
      .Doc("the middle piece's rest place");
  r.Field("bottomPartOriginal", &BattleVSController::bottomPartOriginal)
      .Required()
      .Doc("the bottom piece's rest place");
}

void BattleVSController::StartUIAnimation() {
  // Chapter 0 stands in when there is no keeper, record or level entry, so the banner still plays.
  int chapter = 0;
  if (const LevelDataKeeper* keeper = LevelDataKeeper::Instance.Get()) {
    if (const LevelDatas* data = keeper->LevelDatas(); data && !data->levelInfos.empty()) {
      chapter = data->levelInfos.front().currentChapter;
    }
  }
  // A chapter outside the list costs only the figure: the warning is logged and the pieces move as
  // usual.
  if (chapter >= 0 && chapter < static_cast<int>(minibossesForRenderTexture.size())) {
    if (engine::GameObject* figure = minibossesForRenderTexture[static_cast<size_t>(chapter)].Get())
      figure->SetActive(true);
  } else {
    log().Warning("BattleVSController: no boss figure for chapter " + std::to_string(chapter) + " (it has " +
                  std::to_string(minibossesForRenderTexture.size()) + ")");
  }
  MovePiece(middlePart, middlePartOriginal, kMiddleSeconds);
  Invoke([this] { TopPartAnimation(); }, kTopDelay);
  Invoke([this] { BottomPartAnimation(); }, kBottomDelay);
}

void BattleVSController::TopPartAnimation() { MovePiece(topPart, topPartOriginal, kEdgeSeconds); }

void BattleVSController::BottomPartAnimation() {
  engine::Tween move = MovePiece(bottomPart, bottomPartOriginal, kEdgeSeconds);
  // An inert tween would not report completion, so a missing bottom piece or rest place goes
  // straight on and the level still loads.
  if (move.IsActive()) {
    // The callback looks the banner up again through a Ref when the tween ends instead of relying
    // on a raw pointer.
    move.OnComplete([self = engine::Ref<BattleVSController>(this)] {
      if (BattleVSController* banner = self.Get()) banner->AnimationComplete();
    });
  } else {
    AnimationComplete();
  }
}

void BattleVSController::AnimationComplete() {
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) menu->LoadPlanetScene();
}

}  // namespace game
