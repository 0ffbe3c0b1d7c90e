#pragma once
// The level-up window: each time it opens it asks the chooser for up to three offers and fills one
// button per offer. Buttons without an offer are hidden; with no offer at all the chooser closes
// the window again at once and the game goes on.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerSkillController;
class SkillButton;
class SkillController;
struct SkillData;

class LevelUpSkillWindowController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LevelUpSkillWindowController>& r);

  LevelUpSkillWindowController() = default;
  LevelUpSkillWindowController(const LevelUpSkillWindowController& other)
      : Component(other), skillButtons(other.skillButtons) {}

  std::vector<engine::Ref<SkillButton>> skillButtons;
  engine::Ref<SkillController> skillController;
  engine::Ref<PlayerSkillController> playerSkillController;

  void OnEnable() override;
  // What the last opening offered.
  int OfferCount() const { return offerCount_; }

 private:
  int offerCount_ = 0;
};

// Fills `button` for `record`: an owned skill shows its own name, coming upgrade and current
// level; one not owned yet shows its record. `extra` is null for a level-up offer.
void FillSkillButton(SkillButton& button, const SkillData& record, const PlayerSkillController* inventory,
                     const bool* extra);

}  // namespace game
