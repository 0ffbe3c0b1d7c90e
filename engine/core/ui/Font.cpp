/*
 * Reads a TrueType file into memory and serves its metrics scaled from font units to ems. Load()
 * fills the vertical metrics and the tables for code points below 256; later lookups read those
 * tables and ask stb_truetype about other code points and kerning, so the Face has to live as long
 * as the Font.
 */
#include "engine/core/ui/Font.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

// info points into data instead of copying it, so the bytes must not be changed or reallocated
// once stbtt_InitFont has run.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1.0f;  // font units to ems
};

Font::Font() = default;
// Defined here because destroying the unique_ptr needs the complete Face type.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  auto face = std::make_unique<Face>();
  {
    std::ifstream in(path, std::ios::binary);
    if (in) face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (face->data.empty()) {
    if (error) *error = path + ": cannot read the font file";
    return nullptr;
  }
  // Index 0 is the first face of a collection, or the only one of a plain font file; a negative
  // offset means the data is no font.
  const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    if (error) *error = path + ": not a TrueType font";
    return nullptr;
  }
  face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);

  std::unique_ptr<Font> font(new Font());
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * face->emScale;
  // stb_truetype gives the descent as a negative number below the baseline. With ascent 800,
  // descent -200 and gap 90, the line height is 1090 font units.
  font->descent_ = static_cast<float>(-descent) * face->emScale;
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * face->emScale;
  font->path_ = path;
  // Only the pointer moves; the Face keeps its address.
  font->face_ = std::move(face);
  for (uint32_t c = 0; c < 256; ++c) {
    const int g = stbtt_FindGlyphIndex(&font->face_->info, static_cast<int>(c));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->face_->info, g, &advance, &bearing);
    font->latinGlyph_[c] = g;
    font->latinAdvance_[c] = static_cast<float>(advance) * font->face_->emScale;
  }
  return font;
}

int Font::GlyphIndex(uint32_t codepoint) const {
  if (codepoint < 256) return latinGlyph_[codepoint];
  return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
}

float Font::Advance(uint32_t codepoint) const {
  if (codepoint < 256) return latinAdvance_[codepoint];
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, GlyphIndex(codepoint), &advance, &bearing);
  return static_cast<float>(advance) * face_->emScale;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  const int kern = stbtt_GetGlyphKernAdvance(&face_->info, GlyphIndex(left), GlyphIndex(right));
  return static_cast<float>(kern) * face_->emScale;
}

// Glyph 0 is the missing-glyph box, which stb_truetype returns for an unmapped code point.
bool Font::HasGlyph(uint32_t codepoint) const { return GlyphIndex(codepoint) != 0; }

}  // namespace engine
