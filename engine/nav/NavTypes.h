#pragma once
// Registers the navigation components with the content registry (engine::Types()), so content
// can add them to objects: NavMeshAgent, DestinationSetter, CirclingDestinationSetter,
// NavMeshSource and the enum NavSourceKind ("Walkable", "Obstacle"). Call once at start-up.

namespace engine {

void RegisterNavTypes();

}  // namespace engine
