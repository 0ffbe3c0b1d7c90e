#include "engine/platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/ui/Font.h"

namespace engine {
namespace {

constexpr float kBakeEm = 40.0f;         // texels per em in the atlas
constexpr int kPadding = 5;              // texels of distance field around each glyph
constexpr int kOnEdge = 128;             // SDF value on the outline
constexpr float kDistanceScale = 24.0f;  // SDF value change per texel

std::vector<uint32_t> BakedCodepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : kSymbolCodepoints) cps.push_back(c);
  return cps;
}

}  // namespace

struct FontAtlas::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1.0f;  // font units to ems
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& regularPath, const std::string& boldPath,
                                           std::string* error) {
  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  const std::string paths[2] = {regularPath, boldPath};
  for (int f = 0; f < 2; ++f) {
    auto face = std::make_unique<Face>();
    std::ifstream in(paths[f], std::ios::binary);
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) face->data.clear();
    if (face->data.empty()) {
      if (error) *error = paths[f] + ": cannot read the font file";
      return nullptr;
    }
    if (!stbtt_InitFont(&face->info, face->data.data(), stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
      if (error) *error = paths[f] + ": not a TrueType font";
      return nullptr;
    }
    face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    atlas->faces_[f] = std::move(face);
  }
  {
    int ascent = 0, descent = 0, gap = 0;
    const Face& r = *atlas->faces_[0];
    stbtt_GetFontVMetrics(&r.info, &ascent, &descent, &gap);
    atlas->ascent_ = ascent * r.emScale;
    atlas->descent_ = -descent * r.emScale;
    atlas->lineHeight_ = (ascent - descent + gap) * r.emScale;
  }

  // Shelf packing into a fixed-width atlas; the height grows to what the glyphs need.
  atlas->width_ = 1024;
  struct Pending {
    int face;
    Glyph glyph;
    unsigned char* sdf;
    int w, h, x, y;
  };
  std::vector<Pending> pending;
  int penX = 1, penY = 1, shelf = 0;
  for (int f = 0; f < 2; ++f) {
    Face& face = *atlas->faces_[f];
    const float scale = face.emScale * kBakeEm;
    for (uint32_t cp : BakedCodepoints()) {
      const int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
      if (index == 0 && cp != ' ') continue;
      Pending p{f, {}, nullptr, 0, 0, 0, 0};
      int advance = 0, lsb = 0;
      stbtt_GetGlyphHMetrics(&face.info, index, &advance, &lsb);
      p.glyph.codepoint = cp;
      p.glyph.advance = advance * face.emScale;
      int xoff = 0, yoff = 0;
      p.sdf = stbtt_GetGlyphSDF(&face.info, scale, index, kPadding, kOnEdge, kDistanceScale, &p.w, &p.h,
                                &xoff, &yoff);
      if (p.sdf) {
        if (penX + p.w + 1 > atlas->width_) {
          penX = 1;
          penY += shelf + 1;
          shelf = 0;
        }
        p.x = penX;
        p.y = penY;
        penX += p.w + 1;
        shelf = std::max(shelf, p.h);
        p.glyph.offset = {xoff / kBakeEm, yoff / kBakeEm};
        p.glyph.size = {p.w / kBakeEm, p.h / kBakeEm};
      }
      pending.push_back(p);
    }
  }
  atlas->height_ = 1;
  while (atlas->height_ < penY + shelf + 1) atlas->height_ *= 2;
  atlas->pixels_.assign(static_cast<size_t>(atlas->width_) * atlas->height_, 0);
  for (auto& p : pending) {
    if (p.sdf) {
      for (int row = 0; row < p.h; ++row)
        std::copy_n(p.sdf + row * p.w, p.w, atlas->pixels_.begin() + (p.y + row) * atlas->width_ + p.x);
      stbtt_FreeSDF(p.sdf, nullptr);
      p.glyph.uvMin = {static_cast<float>(p.x) / atlas->width_, static_cast<float>(p.y) / atlas->height_};
      p.glyph.uvMax = {static_cast<float>(p.x + p.w) / atlas->width_,
                       static_cast<float>(p.y + p.h) / atlas->height_};
    }
    atlas->glyphs_[p.face].push_back(p.glyph);
  }
  for (auto& list : atlas->glyphs_)
    std::sort(list.begin(), list.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  return atlas;
}

const Glyph& FontAtlas::Find(uint32_t codepoint, bool bold) const {
  const auto& list = glyphs_[bold ? 1 : 0];
  auto it = std::lower_bound(list.begin(), list.end(), codepoint,
                             [](const Glyph& g, uint32_t cp) { return g.codepoint < cp; });
  if (it != list.end() && it->codepoint == codepoint) return *it;
  if (codepoint != '?') return Find('?', bold);
  return list.front();
}

float FontAtlas::Kerning(uint32_t left, uint32_t right, bool bold) const {
  const Face& face = *faces_[bold ? 1 : 0];
  return stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(left), static_cast<int>(right)) *
         face.emScale;
}

}  // namespace engine
