#pragma once
// The font atlas tools/font_bake wrote at build time (FontAtlas::Serialize() of the generated
// atlas), compiled into engine_platform from the build folder. FontAtlas::BuiltIn() reads it.

#include <cstddef>

namespace engine::baked_font {

extern const unsigned char kAtlas[];
extern const std::size_t kAtlasSize;
// The font files it was generated from, for the check that it is still what they give.
extern const char kRegularSource[];
extern const char kBoldSource[];

}  // namespace engine::baked_font
