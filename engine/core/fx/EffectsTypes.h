#pragma once
// Registers the effect components with the content registry: ParticleEmitter, Trail, Polyline,
// LightningBolt, Light, ImpulseSource, ImpulseListener, DamageNumbers, CreatureLegs, and the enums
// SimulationSpace, EmitterShape, StopAction and ImpulseShape.
// Defined in engine_core_types (engine/core/CMakeLists.txt), which links engine_content: call it
// at start-up from programs that load content (the game's type registration, tools, tests).

namespace engine {

void RegisterEffectsTypes();

}  // namespace engine
