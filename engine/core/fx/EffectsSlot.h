#pragma once
// EffectsSlot: where an effect component sits in its Effects list (-1: not listed), so joining
// and leaving cost the same however many effects are live. A copy of a component is a new
// component: it starts unlisted.

namespace engine {

struct EffectsSlot {
  int index = -1;

  EffectsSlot() = default;
  EffectsSlot(const EffectsSlot&) {}
  EffectsSlot& operator=(const EffectsSlot&) { return *this; }
};

}  // namespace engine
