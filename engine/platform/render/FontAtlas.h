#pragma once
// Glyph atlas for the interface text, baked at start-up with stb_truetype from the DejaVu fonts.
// The atlas holds signed distance fields (one byte per texel, 128 on the glyph's edge), so one
// bake serves every text size. GL-free: the renderer uploads Pixels() as a texture.

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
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

  // Bakes printable ASCII, Latin-1 and a few symbols of both faces. On failure returns nullptr
  // and says why in *error (the file that could not be read or parsed).
  static std::unique_ptr<FontAtlas> Load(const std::string& regularPath, const std::string& boldPath,
                                         std::string* error);
  ~FontAtlas();

  // The glyph for a code point, or the face's '?' when the atlas lacks it.
  const Glyph& Find(uint32_t codepoint, bool bold) const;
  float Kerning(uint32_t left, uint32_t right, bool bold) const;  // ems
  float Ascent() const { return ascent_; }                        // ems above the baseline
  float Descent() const { return descent_; }                      // ems below (positive)
  float LineHeight() const { return lineHeight_; }                // ems baseline to baseline

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  struct Face;
  FontAtlas();

  std::unique_ptr<Face> faces_[2];
  std::vector<Glyph> glyphs_[2];  // sorted by code point
  float ascent_ = 0.8f, descent_ = 0.2f, lineHeight_ = 1.2f;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
