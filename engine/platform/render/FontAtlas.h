#pragma once
// Glyph atlas for the interface text: signed distance fields of the regular and bold DejaVu faces
// (one byte per texel, 128 on the glyph's edge, so one bake serves every text size), their glyph
// metrics and the kerning of every pair of baked glyphs. GL-free: the renderer uploads Pixels()
// as a texture.
//
// Generating the distance fields took most of the game's start (a quarter of a second on one
// core), so it happens at build time: tools/font_bake runs Generate() and Serialize() and
// compiles the bytes into the program, and BuiltIn() only parses them. Generate() stays for
// other fonts and for the check that the built-in atlas is byte for byte what it makes.

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Metrics are in ems: multiply by the font size (canvas units) to place them.
struct Glyph {
  uint32_t codepoint = 0;
  float advance = 0.0f;
  glm::vec2 offset{0.0f};  // top-left of the quad relative to the pen on the baseline, y down
  glm::vec2 size{0.0f};    // quad size; zero for blanks
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
};

class FontAtlas {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Bakes printable ASCII, Latin-1 and kSymbolCodepoints (engine/core/ui/Font.h) of both faces.
  // On failure returns nullptr and says why in *error (the file that could not be read or parsed).
  static std::unique_ptr<FontAtlas> Generate(const std::string& regularPath, const std::string& boldPath,
                                             std::string* error);
  // The atlas baked into the program at build time. Null only when those bytes are damaged
  // (*error says how); there is no fallback to generating.
  static std::unique_ptr<FontAtlas> BuiltIn(std::string* error);
  // Reads what Serialize() wrote. On failure returns nullptr and *error names `source`, the
  // byte offset and what was expected there.
  static std::unique_ptr<FontAtlas> Parse(std::span<const uint8_t> bytes, std::string_view source,
                                          std::string* error);
  // The whole atlas (metrics, kerning, pixels) in a fixed little-endian layout with a checksum;
  // the same atlas always gives the same bytes.
  std::vector<uint8_t> Serialize() const;
  ~FontAtlas();

  // The glyph for a code point, or the face's '?' when the atlas lacks it.
  const Glyph& Find(uint32_t codepoint, bool bold) const;
  // Extra advance between two baked glyphs (ems, usually negative); 0 for a pair the face does
  // not kern or a code point the atlas lacks.
  float Kerning(uint32_t left, uint32_t right, bool bold) const;
  float Ascent() const { return ascent_; }          // ems above the baseline
  float Descent() const { return descent_; }        // ems below (positive)
  float LineHeight() const { return lineHeight_; }  // ems baseline to baseline

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  struct Kern {
    uint32_t left = 0, right = 0;
    float ems = 0.0f;
  };
  FontAtlas();

  std::vector<Glyph> glyphs_[2];  // regular, bold; sorted by code point
  std::vector<Kern> kerning_[2];  // non-zero pairs only, sorted by (left, right)
  float ascent_ = 0.8f, descent_ = 0.2f, lineHeight_ = 1.2f;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
