/*
 * Puts one enum and four components into the registry that Types() returns; the enum goes in ahead
 * of NavMeshSource, whose kind field has that type.
 */
#include "engine/nav/NavTypes.h"

#include "engine/content/Registry.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

void RegisterNavTypes() {
  TypeRegistry& r = Types();
  r.RegisterEnum<NavSourceKind>("NavSourceKind",
                                {{"Walkable", NavSourceKind::Walkable}, {"Obstacle", NavSourceKind::Obstacle}});
  r.RegisterComponent<NavMeshAgent>();
  r.RegisterComponent<DestinationSetter>();
  r.RegisterComponent<CirclingDestinationSetter>();
  r.RegisterComponent<NavMeshSource>();
}

}  // namespace engine
