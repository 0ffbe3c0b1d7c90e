/*
 * Registers the material's four fields by name for the content system, with doc text for the type
 * and for transparent.
 */
#include "engine/core/render/Material.h"

#include "engine/content/Fields.h"

namespace engine {

DS_FIELDS(Material) {
  r.Doc("A renderer's colour and drawing style, shared by name.");
  r.Field("color", &Material::color);
  r.Field("transparent", &Material::transparent).Doc("blended with the colour's alpha");
  r.Field("unlit", &Material::unlit);
  r.Field("castShadows", &Material::castShadows);
}

}  // namespace engine
