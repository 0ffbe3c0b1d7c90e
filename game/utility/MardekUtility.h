#pragma once
// Delayed calls for code that has no component of its own to wait on: the wait runs on the
// scene's game manager, in scaled game time (it stands still while the game is paused). A scene
// without a game manager drops the call: nothing there would outlive it to make the call.

#include "engine/core/Callback.h"

namespace game {

class MardekUtility {
 public:
  // Calls funtionToDelay once, delayDuration seconds of game time from now.
  static void FunctionDelayer(engine::Callback funtionToDelay, float delayDuration);
};

}  // namespace game
