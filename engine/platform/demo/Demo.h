#pragma once
// A small scene built in code that exercises the whole pipeline until the game's scenes exist:
// a ground with props, a crowd of walking models (instanced), a hero driven by the joystick
// (pointer drag, WASD / arrows, a controller's stick) with a follow camera, a ground marker built
// at run time, a trail, sparks, a lightning bolt, and an interface with text and a button (which
// plays a synthesised shot). Used by the app (`--scene demo`), the smoke test and the benchmark.

#include <cstdint>

namespace engine {

class Engine;

struct DemoOptions {
  int crowd = 300;  // walking models besides the hero
  float arenaHalfSize = 30.0f;
};

// Builds the demo into engine.scene() and registers what it needs (RenderWorld, AudioSystem,
// the demo's models and sounds).
void BuildDemoScene(Engine& engine, const DemoOptions& options = {});

}  // namespace engine
