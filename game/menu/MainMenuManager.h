#pragma once
// The hub's manager: opens and closes the character-upgrade panel, shows the versus banner once the
// drone has been called, and loads the selected level a little after the banner has settled.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class MainMenuManager : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<MainMenuManager>& r);

  // Not driven; kept for the scene's drone view.
  engine::Ref<engine::GameObject> droneCamera;
  // The group that shows the coin total while the upgrade panel is open.
  engine::Ref<engine::GameObject> coinStatusObject;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::GameObject> joystickCanvas;
  engine::Ref<engine::GameObject> characterUpgradePanel;
  // Carries a BattleVSController.
  engine::Ref<engine::GameObject> battleVSPanel;

  // The newest menu manager.
  static inline engine::Ref<MainMenuManager> Instance;

  static constexpr float kLoadDelaySeconds = 2.0f;

  void OnCreate() override;

  void OpenCharacterUpgradePanel();
  // coinText = the saved coin total, e.g. after a purchase while the panel is open.
  void ShowCoinTotal();
  void CloseCharacterUpgradePanel();
  void EnableBattleVSPanel();
  // The selected level loads kLoadDelaySeconds of game time later.
  void LoadPlanetScene();
  void LoadSelectedScene();
};

}  // namespace game
