#include "game/tutorial/TutorialMovement.h"

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "game/flow/StoredValues.h"

namespace game {

DS_FIELDS(TutorialMovement) {
  r.Field("skipButton", &TutorialMovement::skipButton).Doc("shown once after enableSkipButtonAfterXSec");
  r.Field("enableSkipButtonAfterXSec", &TutorialMovement::enableSkipButtonAfterXSec).Min(0).Doc("seconds");
}

void TutorialMovement::OnUpdate() {
  if (skipButtonEnabled) return;
  timer += engine().time().DeltaTime();
  if (timer > enableSkipButtonAfterXSec) {
    skipButtonEnabled = true;
    if (engine::GameObject* button = skipButton.Get()) button->SetActive(true);
  }
}

void TutorialMovement::OnClickSkipButton() {
  StoredValues::Tutorial.Write(engine().settings(), 1);
  engine().scenes().LoadScene(engine().scenes().ActiveIndex() + 1);
}

bool TutorialMovement::OnUiCall(std::string_view operation, std::string_view argument) {
  return engine::CallUiOperation(this, operation, argument,
                                 {{"OnClickSkipButton", &TutorialMovement::OnClickSkipButton}});
}

}  // namespace game
