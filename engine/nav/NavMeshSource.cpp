/*
 * Exposes the box and its kind to content; Navigation::BuildFromScene() reads them at build time,
 * so later changes need another build.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/content/Fields.h"

namespace engine {

DS_FIELDS(NavMeshSource) {
  r.Doc("Marks its object's box as walkable ground or as an obstacle for the navigation mesh.");
  r.Field("kind", &NavMeshSource::kind);
  r.Field("size", &NavMeshSource::size).Doc("box extents, local units");
  r.Field("center", &NavMeshSource::center).Doc("box centre, local units");
}

}  // namespace engine
