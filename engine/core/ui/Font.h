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
