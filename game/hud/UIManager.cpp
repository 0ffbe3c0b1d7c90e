/*
 * Switches the interface's panels on and off and writes the texts and fill amounts that callers
 * push in. OnCreate claims the shared instance; OnStart then finds the canvases by child position,
 * shows those that suit the scene type, wires the buttons and subscribes to the game-start event.
 * The lookup has to come first, because both the canvas choice and the wiring use the references
 * it finds. OnUpdate watches for pause input, and CanPause reads the panels' own activation to
 * decide whether the menu may open. Unset references are skipped, so a partly wired display still
 * serves the rest.
 */
#include "game/hud/UIManager.h"

#include <charconv>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PreferenceManager.h"
#include "game/flow/SceneSystem.h"
#include "game/hud/RewardedWeaponMenu.h"
#include "game/hud/WeaponCanvasController.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/player/Ulti.h"
#include "game/skills/RewardChestSkillWindowController.h"
#include "game/weapons/WeaponUser.h"

namespace game {

namespace {

// A missing parent or an index out of range gives null, which lets lookups be chained: when one
// level is absent, everything looked up below it is null too.
engine::GameObject* ChildObject(engine::GameObject* parent, int index) {
  if (!parent || index < 0 || index >= parent->transform().ChildCount()) return nullptr;
  return &parent->transform().GetChild(index)->gameObject();
}

engine::Button* ButtonOn(engine::GameObject* o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

// Switches the whole object that carries the component, not just the component.
template <class T>
void ShowObjectOf(const engine::Ref<T>& c, bool on) {
  if (T* t = c.Get()) t->gameObject().SetActive(on);
}

void AppendNumber(std::string& out, long long value) {
  // The longest long long takes 20 characters, a sign and 19 digits, so the conversion cannot run
  // out of room and its error code is not examined. No terminator is written, which is why the
  // text is appended by its end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void Write(const engine::Ref<engine::Text>& label, std::string_view text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

DS_FIELDS(UIManager) {
  r.Doc("The heads-up display: the texts other parts of the game update and the panels it shows and hides.");
  r.Field("gameCanvas", &UIManager::gameCanvas)
      .Required()
      .Doc("root of the game's canvases; the others are found under it");
  r.Field("skillWindow", &UIManager::skillWindow).Doc("frame of both skill windows");
  r.Field("levelUpSkillPanel", &UIManager::levelUpSkillPanel);
  r.Field("rewardSkillWindow", &UIManager::rewardSkillWindow)
      .Doc("the chest panel, with its RewardChestSkillWindowController");
  r.Field("dimedBackground", &UIManager::dimedBackground).Doc("full-screen dimming behind every modal panel");
  r.Field("reviveWindow", &UIManager::reviveWindow);
  r.Field("nonRestrictedInGame", &UIManager::nonRestrictedInGame).Doc("in-level group hidden when the level ends");
  r.Field("pauseMenu", &UIManager::pauseMenu);
  r.Field("rewardedWeaponMenu", &UIManager::rewardedWeaponMenu);
  r.Field("coinText", &UIManager::coinText);
  r.Field("totalKillText", &UIManager::totalKillText);
  r.Field("ultiInfoText", &UIManager::ultiInfoText);
  r.Field("lootTimeCounter", &UIManager::lootTimeCounter);
  r.Field("statsParentObject", &UIManager::statsParentObject);
  r.Field("totalDamageText", &UIManager::totalDamageText);
  r.Field("totalFireRateText", &UIManager::totalFireRateText);
  r.Field("totalDefenseText", &UIManager::totalDefenseText);
  r.Field("totalExtraBulletText", &UIManager::totalExtraBulletText);
  r.Field("electricBallCounterText", &UIManager::electricBallCounterText);
  r.Field("joystickCanvas", &UIManager::joystickCanvas);
  r.Field("ultiButton", &UIManager::ultiButton);
  r.Field("ultiButtonLoadeImage", &UIManager::ultiButtonLoadeImage).Doc("fill = the part of the charge still missing");
}

// Lists the designer references by hand, so a new designer field has to be added here too or
// copies lose it. The duplicate and warning flags and the kept stat string start afresh.
UIManager::UIManager(const UIManager& other)
    : Component(other),
      gameCanvas(other.gameCanvas),
      skillWindow(other.skillWindow),
      levelUpSkillPanel(other.levelUpSkillPanel),
      rewardSkillWindow(other.rewardSkillWindow),
      dimedBackground(other.dimedBackground),
      reviveWindow(other.reviveWindow),
      nonRestrictedInGame(other.nonRestrictedInGame),
      pauseMenu(other.pauseMenu),
      rewardedWeaponMenu(other.rewardedWeaponMenu),
      coinText(other.coinText),
      totalKillText(other.totalKillText),
      ultiInfoText(other.ultiInfoText),
      lootTimeCounter(other.lootTimeCounter),
      statsParentObject(other.statsParentObject),
      totalDamageText(other.totalDamageText),
      totalFireRateText(other.totalFireRateText),
      totalDefenseText(other.totalDefenseText),
      totalExtraBulletText(other.totalExtraBulletText),
      electricBallCounterText(other.electricBallCounterText),
      joystickCanvas(other.joystickCanvas),
      ultiButton(other.ultiButton),
      ultiButtonLoadeImage(other.ultiButtonLoadeImage) {}

void UIManager::OnCreate() {
  if (UIManager* first = instance.Get(); first && first != this) {
    // The first display keeps serving.
    duplicate_ = true;
    // This removes the whole object, with whatever else sits on it. The flag set above keeps
    // OnStart and OnUpdate idle should either still be called on this copy, so it does not bind
    // buttons or subscribe a second time.
    scene().Destroy(&gameObject());
    return;
  }
  instance = this;
}

void UIManager::OnStart() {
  if (duplicate_) return;
  FindTreeReferences();
  SetCanvasesForScene();
  BindButtons();
  Listen(EventManager::OnGameStart, engine::Handler<>::Of<&UIManager::EventManager_OnGameStart>(this));
  Write(totalKillText, "0");
}

// The indices are a contract with the tree under gameCanvas: reordering children there binds other
// objects without an error. For example, root child 2 is the in-game canvas, its child 1 the
// restricted canvas, and that one's child 2 the end-of-level group, with the win group at 0 and
// the lose group at 1. The button in each of those two must be the group's first child.
void UIManager::FindTreeReferences() {
  engine::GameObject* root = gameCanvas.Get();
  logoCanvas = ChildObject(root, 0);
  loadingCanvas = ChildObject(root, 1);
  inGameCanvas = ChildObject(root, 2);
  restrictedInGameCanvas = ChildObject(inGameCanvas.Get(), 1);
  inGameParent = ChildObject(restrictedInGameCanvas.Get(), 1);
  endGameParent = ChildObject(restrictedInGameCanvas.Get(), 2);
  winGameParent = ChildObject(endGameParent.Get(), 0);
  nexLevelButton = ButtonOn(ChildObject(winGameParent.Get(), 0));
  loseGameParent = ChildObject(endGameParent.Get(), 1);
  loseLevelButton = ButtonOn(ChildObject(loseGameParent.Get(), 0));
  nonRestrictedInGameCanvas = ChildObject(inGameCanvas.Get(), 0);
  restartButton = ButtonOn(ChildObject(ChildObject(nonRestrictedInGameCanvas.Get(), 1), 2));
  pauseButton = ButtonOn(ChildObject(ChildObject(nonRestrictedInGameCanvas.Get(), 1), 1));
  // A missing root or in-game canvas is reported here as well, since its null passes down the
  // chain to these four groups.
  if (!inGameParent || !endGameParent || !winGameParent || !loseGameParent) {
    log().Warning("UIManager on '" + gameObject().name +
                  "': the tree under gameCanvas lacks the in-game or end-of-level groups at their positions");
  }
}

void UIManager::SetCanvasesForScene() {
  const SceneSystem* system = SceneSystem::instance.Get();
  // Without a scene system the type counts as None, which leaves the canvases as the designer set
  // them.
  const SceneTypes kind = system ? system->sceneType : SceneTypes::None;
  switch (kind) {
    case SceneTypes::Logo:
      Show(logoCanvas, true);
      Show(loadingCanvas, false);
      Show(inGameCanvas, false);
      break;
    case SceneTypes::Loading:
      Show(logoCanvas, false);
      Show(loadingCanvas, true);
      Show(inGameCanvas, false);
      break;
    case SceneTypes::Game:
      Show(logoCanvas, false);
      Show(loadingCanvas, false);
      Show(inGameCanvas, true);
      break;
    case SceneTypes::MainMenu:
      Show(logoCanvas, false);
      Show(loadingCanvas, false);
      Show(inGameCanvas, true);
      // The main menu shares the in-game canvas, but the restricted part, which holds the in-level
      // and end-of-level groups, stays hidden.
      Show(restrictedInGameCanvas, false);
      break;
    case SceneTypes::None: break;
  }
}

void UIManager::BindButtons() {
  if (engine::Button* next = nexLevelButton.Get()) {
    // Old listeners go first so that binding again does not stack handlers; with two of them, one
    // click would advance two levels.
    next->onClick.RemoveAllListeners();
    next->onClick.AddListener([this] {
      // The level number moves on before the event is raised, so whatever handles the end of the
      // scene already finds the new level. Without a preference manager the scene still ends, on
      // the same number.
      if (PreferenceManager* prefs = PreferenceManager::instance.Get())
        prefs->SetCurrentLevel(prefs->CurrentLevel() + 1);
      EventManager::SceneEndEvent();
    });
  }
  if (engine::Button* restart = restartButton.Get()) {
    restart->onClick.RemoveAllListeners();
    restart->onClick.AddListener([] {
      if (SceneSystem* system = SceneSystem::instance.Get()) system->RestartGame();
    });
  }
  if (engine::Button* pause = pauseButton.Get()) {
    pause->onClick.RemoveAllListeners();
    pause->onClick.AddListener([this] {
      if (CanPause()) EnableDisablePauseMenu(true);
    });
  }
  if (engine::Button* lose = loseLevelButton.Get()) {
    lose->onClick.RemoveAllListeners();
    // Raises the same event as the win button but leaves the level number alone.
    lose->onClick.AddListener([] { EventManager::SceneEndEvent(); });
  }
}

bool UIManager::CanPause() const {
  const SceneSystem* system = SceneSystem::instance.Get();
  if (!system || system->sceneType != SceneTypes::Game) return false;
  // An unset reference counts as not shown, so a display without one of these panels can still be
  // paused.
  auto shown = [](const engine::Ref<engine::GameObject>& o) { return o && o->ActiveInHierarchy(); };
  return !shown(pauseMenu) && !shown(skillWindow) && !shown(reviveWindow) && !shown(rewardedWeaponMenu) &&
         !shown(winGameParent) && !shown(loseGameParent);
}

void UIManager::OnUpdate() {
  if (duplicate_) return;
  const engine::Input& input = engine().input();
  const bool escape = input.GetKeyDown(engine::Key::Escape);
  // Closing must return at once: with the menu now hidden, CanPause could be true again and the
  // same key press would reopen it. A platform pause request does not close an open menu, as only
  // Escape leads here and CanPause refuses while the menu shows.
  if (escape && pauseMenu && pauseMenu->ActiveInHierarchy()) {
    EnableDisablePauseMenu(false);
    return;
  }
  // A phone call or a switch to another app must never cost a run.
  if ((escape || input.PauseRequested()) && CanPause()) EnableDisablePauseMenu(true);
}

void UIManager::EventManager_OnGameStart() { Show(inGameParent, true); }

// skillWindow is the frame shared with the chest reward; the panel switched on inside it decides
// which content shows. The joystick is hidden while the window is up.
void UIManager::EnableSkillWindowWithLevelUpSkillPanel() {
  Show(skillWindow, true);
  Show(levelUpSkillPanel, true);
  Show(dimedBackground, true);
  Show(joystickCanvas, false);
}

void UIManager::EnableSkillWindowWithRewardedSkillPanel(engine::Component* currentChest) {
  Show(skillWindow, true);
  Show(rewardSkillWindow, true);
  if (engine::GameObject* panel = rewardSkillWindow.Get()) {
    if (auto* controller = panel->GetComponent<RewardChestSkillWindowController>())
      controller->currentChest = currentChest;
  }
  Show(dimedBackground, true);
  Show(joystickCanvas, false);
}

// Hides both inner panels because it is not told which of the two was open.
void UIManager::DisableSkillWindow() {
  Show(skillWindow, false);
  Show(levelUpSkillPanel, false);
  Show(rewardSkillWindow, false);
  Show(dimedBackground, false);
  Show(joystickCanvas, true);
}

void UIManager::UpdatCoinText(const std::string& coinAmount) { Write(coinText, coinAmount); }

void UIManager::UpdateTotalKillText(const std::string& amount) { Write(totalKillText, amount); }

// The joystick goes at once; the window itself follows one second later through the delayed call.
void UIManager::EnableReviveWindow() {
  Show(joystickCanvas, false);
  // Game time: the delayed call waits while the game is paused.
  Invoke([this] { EnableReviveWindowAfterXSec(); }, 1.0f);
}

void UIManager::EnableReviveWindowAfterXSec() { Show(reviveWindow, true); }

void UIManager::DisableReviveWindow() {
  Show(reviveWindow, false);
  Show(joystickCanvas, true);
}

// Clears the in-level display, then shows one result panel. The in-game group and the end-of-level
// group are siblings in the tree, so hiding the first does not hide the results. GameManager's
// didWin must be settled before this call, because it is read once here; without a GameManager the
// lose panel shows.
void UIManager::EnableEndGamePanel() {
  Show(inGameParent, false);
  Show(nonRestrictedInGame, false);
  Show(joystickCanvas, false);
  ShowObjectOf(ultiButton, false);
  Show(statsParentObject, false);
  if (PlayerEnemyDetection* detection = scene().FindObjectOfType<PlayerEnemyDetection>()) {
    Show(detection->enemyDetectinRing, false);
  }
  if (WeaponUser* weapons = scene().FindObjectOfType<WeaponUser>()) {
    if (WeaponCanvasController* left = weapons->leftSideWeaponCanvas.Get()) {
      // Switches off the parent of the left weapon canvas, which takes everything else under that
      // holder with it.
      if (engine::Transform* holder = left->transform().Parent()) holder->gameObject().SetActive(false);
    }
  }
  const GameManager* game = GameManager::instance.Get();
  if (game && game->didWin) {
    EnableWinGamePanel();
  } else {
    EnableLoseGamePanel();
  }
}

void UIManager::EnableWinGamePanel() {
  Show(winGameParent, true);
  Show(dimedBackground, true);
}

void UIManager::EnableLoseGamePanel() {
  Show(loseGameParent, true);
  Show(dimedBackground, true);
}

// Replaces whatever out held, so one string can serve call after call. With "Defense" and 0.5 the
// share becomes 50 and the text is "Defense", a line break, then a green "+%50".
void UIManager::StatText(std::string& out, const char* statName, float totalAmount) {
  // Truncated toward zero: 0.155 shows 15.
  const long long percent = static_cast<long long>(totalAmount * 100.0f);
  out.assign(statName).append("\n<color=green>+%");
  AppendNumber(out, percent);
  out.append("</color>");
}

// For callers that want a string of their own; the pick-up updates below use the form that fills a
// kept one.
std::string UIManager::StatText(const char* statName, float totalAmount) {
  std::string text;
  StatText(text, statName, totalAmount);
  return text;
}

// The pick-ups' stat texts are built in one kept string: a boost in play makes no new text.
void UIManager::UpdateAddedDamageText(float totalAmount) {
  StatText(statText_, "Damage", totalAmount);
  Write(totalDamageText, statText_);
}

void UIManager::UpdateAddedDefenseText(float totalAmount) {
  StatText(statText_, "Defense", totalAmount);
  Write(totalDefenseText, statText_);
}

void UIManager::UpdateAddedFireRateText(float totalAmount) {
  StatText(statText_, "FireRate", totalAmount);
  Write(totalFireRateText, statText_);
}

// A count rather than a share, so it is written as it stands, without the factor of 100 or the
// percent sign: 3 shows as "+3".
void UIManager::UpdateAddedExtraBulletText(int totalAmount) {
  statText_.assign("Bullet\n<color=green>+");
  AppendNumber(statText_, totalAmount);
  statText_.append("</color>");
  Write(totalExtraBulletText, statText_);
}

void UIManager::UpdateElectricBallCounter(int newAmount) { Write(electricBallCounterText, std::to_string(newAmount)); }

void UIManager::UpdateUltiButton(float value) {
  if (engine::Image* cover = ultiButtonLoadeImage.Get()) cover->SetFillAmount(value);
  // Only the call for a complete charge readies the button; any charge short of it only moves the cover.
  if (value != 0.0f) return;
  if (engine::Button* button = ultiButton.Get()) button->SetInteractable(true);
  ShowObjectOf(ultiInfoText, true);
  Write(ultiInfoText, "READY!");
}

// Locks the button but leaves the label showing, so UpdateUltiInfoText can write a time into it
// until UltiFinished hides it.
void UIManager::UltiStarted() {
  if (engine::Button* button = ultiButton.Get()) button->SetInteractable(false);
}

// Returns to the uncharged look: a fill of 1 covers the button completely, and it stays locked
// until UpdateUltiButton is called with 0.
void UIManager::UltiFinished() {
  ShowObjectOf(ultiInfoText, false);
  if (engine::Button* button = ultiButton.Get()) button->SetInteractable(false);
  if (engine::Image* cover = ultiButtonLoadeImage.Get()) cover->SetFillAmount(1.0f);
}

void UIManager::UpdateUltiInfoText(float currentTime) { Write(ultiInfoText, FormatTime(currentTime)); }

void UIManager::UpdateLootTimeText(float currentTime) { Write(lootTimeCounter, FormatTime(currentTime)); }

void UIManager::EnableDisableLootTimeText(bool enable) { ShowObjectOf(lootTimeCounter, enable); }

// Splits off the whole seconds and takes the hundredths from the rest: 5.75 gives 5 and 0.75,
// shown as "05:75". Both parts are rounded down, so a hundredth not yet reached is not shown, and
// the second part stays below 100.
std::string UIManager::FormatTime(float totalSeconds) {
  const float whole = std::floor(totalSeconds);
  const long long seconds = static_cast<long long>(whole);
  const long long hundredths = static_cast<long long>(std::floor((totalSeconds - whole) * 100.0f));
  return engine::FormatPadded(seconds, 2) + ":" + engine::FormatPadded(hundredths, 2);
}

// Does not ask CanPause itself; the pause button and OnUpdate do so before opening. The dimming is
// the same object the skill and end-of-level panels use, so closing the menu turns it off for them
// too.
void UIManager::EnableDisablePauseMenu(bool enable) {
  Show(pauseMenu, enable);
  Show(dimedBackground, enable);
}

// The stop in game time comes from the menu's own component when it receives the stand, not from
// here. A null stand is passed on and leaves the menu with a price of 0 and a locked button.
void UIManager::EnableRewardedWeaponWindow(WeaponCollectableController* stand) {
  Show(rewardedWeaponMenu, true);
  if (engine::GameObject* menu = rewardedWeaponMenu.Get()) {
    if (auto* controller = menu->GetComponent<RewardedWeaponMenu>()) controller->SetRewardedWeaponMenu(stand);
  }
}

// Hiding the object is what lets time run again, through the menu's OnDisable.
void UIManager::DisableRewardedWeaponMenu() { Show(rewardedWeaponMenu, false); }

bool UIManager::OnUiCall(std::string_view operation, std::string_view argument) {
  // The quoted name is what the designer's wiring refers to, so it has to stay the same even if
  // the method is renamed.
  return engine::CallUiOperation(this, operation, argument, {{"OnUltiButtonClick", &UIManager::OnUltiButtonClick}});
}

void UIManager::OnUltiButtonClick() {
  // The ability is looked up at each click, so no reference to it has to be kept up to date here.
  if (Ulti* ulti = scene().FindObjectOfType<Ulti>()) {
    ulti->InitiliazeUlti();
    return;
  }
  // The flag limits the warning to once per display, however often the button is pressed.
  if (warnedNoUlti_) return;
  warnedNoUlti_ = true;
  log().Warning("UIManager: no ultimate ability in the scene; the ultimate button starts nothing");
}

}  // namespace game
