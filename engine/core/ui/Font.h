#pragma once
// Font metrics for interface text, read with stb_truetype from a TrueType file (the DejaVu faces
// by default). Only metrics: the renderer bakes its own glyph atlas from the same files, so the
// positions laid out here are where it draws.
//
// Every metric is in ems: multiply by the font size (the em height in canvas units) to place it.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// The code points beyond Latin-1 the renderer's glyph atlas bakes: punctuation, arrows, and the
// symbols icons are drawn with (content's glyph tables may name only these, see IconGlyphs.h).
inline constexpr uint32_t kSymbolCodepoints[] = {
    0x2022, 0x2026, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713, 0x2715, 0x221E, 0x2013, 0x2014,
    0x2018, 0x2019, 0x201C, 0x201D, 0x25CF, 0x25C6, 0x2620, 0x265B, 0x2601, 0x2744, 0x2739, 0x273A, 0x2726,
    0x2708, 0x2732, 0x27A4, 0x2B24, 0x21F6, 0x27BD, 0x2694, 0x263C, 0x2666, 0x26A1, 0x2716};

// Whether the atlas bakes a code point: printable Latin-1 or one of kSymbolCodepoints.
constexpr bool AtlasBakes(uint32_t codepoint) {
  if ((codepoint >= 32 && codepoint < 127) || (codepoint >= 160 && codepoint < 256)) return true;
  for (uint32_t c : kSymbolCodepoints)
    if (c == codepoint) return true;
  return false;
}

class Font {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Null when the file cannot be read or is not a TrueType font; *error then says which and why.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  float Ascent() const { return ascent_; }          // above the baseline
  float Descent() const { return descent_; }        // below the baseline, positive
  float LineHeight() const { return lineHeight_; }  // baseline to baseline
  // Horizontal advance of a code point; a code point the face lacks gets the missing-glyph box's.
  float Advance(uint32_t codepoint) const;
  // Extra advance between a pair (usually negative); 0 when the face does not kern them.
  float Kerning(uint32_t left, uint32_t right) const;
  bool HasGlyph(uint32_t codepoint) const;
  const std::string& Path() const { return path_; }

 private:
  struct Face;
  Font();
  int GlyphIndex(uint32_t codepoint) const;

  std::unique_ptr<Face> face_;
  std::string path_;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineHeight_ = 0.0f;
  // Latin-1 fast path: glyph indices and advances looked up once.
  int latinGlyph_[256] = {};
  float latinAdvance_[256] = {};
};

}  // namespace engine
