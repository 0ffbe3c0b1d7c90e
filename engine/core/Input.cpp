/*
 * Builds each frame's input from the last: the back end reports into a fresh frame, edges are
 * derived by comparing the two, and the result replaces frame_.
 */
#include "engine/core/Input.h"

namespace engine {

void ScriptedInput::Poll(uint64_t frameIndex, const InputFrame& previous, InputFrame& frame) {
  // Only levels carry over; edges and requests stay as the caller's frame has them unless the
  // script sets them.
  frame.pointerPressed = previous.pointerPressed;
  frame.pointerPosition = previous.pointerPosition;
  frame.screenSize = previous.screenSize;
  frame.moveAxis = previous.moveAxis;
  frame.keysHeld = previous.keysHeld;
  if (script_) script_(frameIndex, frame);
}

void Input::BeginFrame(uint64_t frameIndex) {
  InputFrame previous = frame_;
  InputFrame next;
  next.screenSize = previous.screenSize;
  if (backend_) backend_->Poll(frameIndex, previous, next);
  // Edges from levels, for back ends that only report levels.
  if (next.pointerPressed && !previous.pointerPressed) next.pointerWentDown = true;
  if (!next.pointerPressed && previous.pointerPressed) next.pointerWentUp = true;
  next.keysWentDown |= next.keysHeld & ~previous.keysHeld;
  float len = glm::length(next.moveAxis);
  // (1, 1) becomes about (0.71, 0.71), while shorter vectors keep their partial tilt.
  if (len > 1.0f) next.moveAxis /= len;
  frame_ = next;
}

}  // namespace engine
