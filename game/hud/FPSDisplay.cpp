/*
 * Shows a smoothed frame rate, and switches itself off at start when no label is assigned.
 */
#include "game/hud/FPSDisplay.h"

#include <cmath>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ui/Text.h"

namespace game {

DS_FIELDS(FPSDisplay) {
  r.Doc("Frame-rate label, smoothed over the last frames.");
  r.Field("fpsText", &FPSDisplay::fpsText);
}

void FPSDisplay::OnStart() {
  if (fpsText.Get()) return;
  log().Error("FPS Text component is not assigned!");
  SetEnabled(false);
}

void FPSDisplay::OnUpdate() {
  // Moves a tenth of the way to the newest frame time: from 0.020 s, a 0.010 s frame gives 0.019
  // s, shown as 53.
  deltaTime += (engine().time().UnscaledDeltaTime() - deltaTime) * 0.1f;
  // Keeps zero out of the division below; the negated test turns NaN away as well.
  if (!(deltaTime > 0.0f)) return;
  const int fps = static_cast<int>(std::ceil(1.0f / deltaTime));
  // The label is rewritten only when the number changes.
  if (fps == shown_) return;
  shown_ = fps;
  if (engine::Text* text = fpsText.Get()) text->SetText("FPS: " + std::to_string(fps));
}

}  // namespace game
