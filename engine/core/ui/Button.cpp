#include "engine/core/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

void Button::OnDisable() {
  pressed_ = false;
  if (Graphic* g = TargetGraphic()) g->tint_ = Color(1.0f);
}

Graphic* Button::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject().GetComponent<Graphic>();
}

void Button::ApplyTint() {
  if (Graphic* g = TargetGraphic()) g->tint_ = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

bool Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  onClick.Invoke();
  // By index: a listener may have changed the lists (the button's memory lives to the frame's end).
  for (size_t i = 0; i < onClickOperations.size(); ++i) {
    GameObject* target = nullptr;
    if (onClickTargets.size() == 1) {
      target = onClickTargets[0].Get();
    } else if (i < onClickTargets.size()) {
      target = onClickTargets[i].Get();
    }
    RunUiCall(target, onClickOperations[i], *this);
  }
  return true;
}

}  // namespace engine
