// Apart from FontAtlas.cpp so that tools/font_bake, which writes the baked bytes, links without them.

#include "engine/platform/render/BakedFontAtlas.h"
#include "engine/platform/render/FontAtlas.h"

namespace engine {

std::unique_ptr<FontAtlas> FontAtlas::BuiltIn(std::string* error) {
  return Parse({baked_font::kAtlas, baked_font::kAtlasSize}, "the built-in font atlas", error);
}

}  // namespace engine
