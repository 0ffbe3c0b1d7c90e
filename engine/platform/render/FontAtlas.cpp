/*
 * Turns two font files into one packed distance-field atlas, and moves such an atlas to and from a
 * checksummed byte array. Generate loads both faces, packs their bitmaps on shelves, then derives
 * texture coordinates and kerning. Serialize and Parse walk the same fields in the same order, so
 * a change to one needs the same change in the other and in the byte-size constants. Find and
 * Kerning use binary search, which is why the lists are sorted when generated and their order is
 * checked when parsed. Index 0 is the regular face and 1 the bold one throughout.
 */
#include "engine/platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/ui/Font.h"

namespace engine {
namespace {

constexpr float kBakeEm = 40.0f;         // texels per em in the atlas
// Works together with kOnEdge and kDistanceScale: at the outer rim, 5 texels from the outline, the
// value is 128 - 5 * 24 = 8, so the field has nearly faded to zero before the bitmap ends. Less
// padding or a smaller scale would cut it off visibly higher.
constexpr int kPadding = 5;              // texels of distance field around each glyph
constexpr int kOnEdge = 128;             // SDF value on the outline
constexpr float kDistanceScale = 24.0f;  // SDF value change per texel

// Leaves out the control codes 0 to 31 and 127 to 159. The symbols come last in their table's
// order, so the result is not necessarily sorted.
std::vector<uint32_t> BakedCodepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : kSymbolCodepoints) cps.push_back(c);
  return cps;
}

// stb_truetype keeps a pointer into data inside info, so the bytes must stay alive and unmoved
// while info is in use.
struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1.0f;  // font units to ems
};

// The serialized layout, all little-endian: the header, both faces' glyphs, both faces' kerning
// pairs, the pixels row by row, then FNV-1a (64 bits) of everything before it.
constexpr char kMagic[4] = {'D', 'S', 'F', 'A'};
// Parse accepts exactly this number, so any layout change needs a new one.
constexpr uint32_t kVersion = 1;
// Mark, version, width and height, three line metrics, then a glyph and a kerning count per face:
// 44 bytes.
constexpr size_t kHeaderBytes = 4 + 4 + 2 * 4 + 3 * 4 + 2 * 2 * 4;
// The code point, then nine floats: the advance and four two-part vectors, 40 bytes.
constexpr size_t kGlyphBytes = 4 + 9 * 4;
constexpr size_t kKernBytes = 3 * 4;
constexpr size_t kChecksumBytes = 8;
// With these three caps the size Parse computes stays below 375 million bytes, so the sum cannot
// wrap even where size_t has 32 bits.
constexpr uint32_t kMaxSide = 16384;
constexpr uint32_t kMaxGlyphs = 1u << 16;
constexpr uint32_t kMaxKerns = 1u << 22;

uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// Shifts bytes out lowest first, so the output does not depend on the machine's byte order:
// 0x01020304 becomes 04 03 02 01.
class Writer {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Stores the bit pattern rather than a rounded text or fixed-point form, so a float comes back
  // from Reader::F32 exactly.
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Vec(glm::vec2 v) {
    F32(v.x);
    F32(v.y);
  }
  std::vector<uint8_t> out;
};

// Reads inside bounds the caller has checked.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 8;
    return v;
  }
  float F32() { return std::bit_cast<float>(U32()); }
  glm::vec2 Vec() {
    const float x = F32();
    return {x, F32()};
  }
  size_t At() const { return at_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Zero-padded to 16 digits, which lets Parse drop the first 8 with substr(8) to print a 32-bit
// code point.
std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::Generate(const std::string& regularPath, const std::string& boldPath,
                                               std::string* error) {
  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  const std::string paths[2] = {regularPath, boldPath};
  Face faces[2];
  for (int f = 0; f < 2; ++f) {
    Face& face = faces[f];
    std::ifstream in(paths[f], std::ios::binary);
    face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that does not open yields no bytes, so it ends in the same error as an empty one.
    if (!in.good() && !in.eof()) face.data.clear();
    if (face.data.empty()) {
      if (error) *error = paths[f] + ": cannot read the font file";
      return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.data.data(), offset)) {
      if (error) *error = paths[f] + ": not a TrueType font";
      return nullptr;
    }
    // Asking for one pixel per em gives the factor from font units straight to ems.
    face.emScale = stbtt_ScaleForMappingEmToPixels(&face.info, 1.0f);
  }
  {
    // Line metrics come from the regular face alone and serve both. The font counts descent as
    // negative below the baseline, hence the sign changes: 1900, -500 and 0 at 2000 units per em
    // give 0.95, 0.25 and a line height of 1.2.
    int ascent = 0, descent = 0, gap = 0;
    const Face& r = faces[0];
    stbtt_GetFontVMetrics(&r.info, &ascent, &descent, &gap);
    atlas->ascent_ = ascent * r.emScale;
    atlas->descent_ = -descent * r.emScale;
    atlas->lineHeight_ = (ascent - descent + gap) * r.emScale;
  }

  // Shelf packing into a fixed-width atlas; the height grows to what the glyphs need.
  atlas->width_ = 1024;
  // Packing takes two passes because the atlas height, and with it the pixel buffer and the
  // texture coordinates, is known only once every glyph has a place. Until then each entry holds
  // its stb bitmap, which the second pass frees.
  struct Pending {
    int face;
    Glyph glyph;
    unsigned char* sdf;
    int w, h, x, y;
  };
  std::vector<Pending> pending;
  // Starting at 1 and stepping one texel past each bitmap keeps an empty texel between neighbours
  // and along the atlas border.
  int penX = 1, penY = 1, shelf = 0;
  for (int f = 0; f < 2; ++f) {
    Face& face = faces[f];
    const float scale = face.emScale * kBakeEm;
    for (uint32_t cp : BakedCodepoints()) {
      const int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
      // Index 0 means the face lacks the code point, and leaving it out lets Find substitute '?'.
      // The space is kept regardless, so each face has at least one glyph.
      if (index == 0 && cp != ' ') continue;
      Pending p{f, {}, nullptr, 0, 0, 0, 0};
      int advance = 0, lsb = 0;
      stbtt_GetGlyphHMetrics(&face.info, index, &advance, &lsb);
      p.glyph.codepoint = cp;
      p.glyph.advance = advance * face.emScale;
      int xoff = 0, yoff = 0;
      p.sdf = stbtt_GetGlyphSDF(&face.info, scale, index, kPadding, kOnEdge, kDistanceScale, &p.w, &p.h,
                                &xoff, &yoff);
      // A blank such as the space has no bitmap: it takes no room and keeps a zero quad, but its
      // advance still counts.
      if (p.sdf) {
        // Opens a new shelf below the tallest glyph of the current one. With penX at 1000 a
        // 30-texel glyph would need 1031 of 1024 texels, so it moves down.
        if (penX + p.w + 1 > atlas->width_) {
          penX = 1;
          penY += shelf + 1;
          shelf = 0;
        }
        p.x = penX;
        p.y = penY;
        penX += p.w + 1;
        shelf = std::max(shelf, p.h);
        // The offsets and sizes from stb include the padding, so the quad covers the whole field
        // and not just the outline.
        p.glyph.offset = {xoff / kBakeEm, yoff / kBakeEm};
        p.glyph.size = {p.w / kBakeEm, p.h / kBakeEm};
      }
      pending.push_back(p);
    }
  }
  // Doubles up to the first power of two that fits: 300 needed rows give 512.
  atlas->height_ = 1;
  while (atlas->height_ < penY + shelf + 1) atlas->height_ *= 2;
  atlas->pixels_.assign(static_cast<size_t>(atlas->width_) * atlas->height_, 0);
  for (auto& p : pending) {
    if (p.sdf) {
      for (int row = 0; row < p.h; ++row)
        std::copy_n(p.sdf + row * p.w, p.w, atlas->pixels_.begin() + (p.y + row) * atlas->width_ + p.x);
      stbtt_FreeSDF(p.sdf, nullptr);
      // Coordinates mark the outer edges of the bitmap's texels, not their centres.
      p.glyph.uvMin = {static_cast<float>(p.x) / atlas->width_, static_cast<float>(p.y) / atlas->height_};
      p.glyph.uvMax = {static_cast<float>(p.x + p.w) / atlas->width_,
                       static_cast<float>(p.y + p.h) / atlas->height_};
    }
    atlas->glyphs_[p.face].push_back(p.glyph);
  }
  // Must come before the kerning loops, which take their order from these lists.
  for (auto& list : atlas->glyphs_)
    std::sort(list.begin(), list.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

  // Every pair of baked glyphs the face kerns, so text needs no font file to be laid out.
  for (int f = 0; f < 2; ++f) {
    const Face& face = faces[f];
    // Going through sorted lists with left outside and right inside yields the pairs already in
    // (left, right) order, so kerning_ needs no sort of its own.
    for (const Glyph& left : atlas->glyphs_[f])
      for (const Glyph& right : atlas->glyphs_[f]) {
        const int kern = stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(left.codepoint),
                                                       static_cast<int>(right.codepoint));
        if (kern != 0) atlas->kerning_[f].push_back({left.codepoint, right.codepoint, kern * face.emScale});
      }
  }
  return atlas;
}

std::vector<uint8_t> FontAtlas::Serialize() const {
  Writer w;
  for (char c : kMagic) w.out.push_back(static_cast<uint8_t>(c));
  w.U32(kVersion);
  w.U32(static_cast<uint32_t>(width_));
  w.U32(static_cast<uint32_t>(height_));
  w.F32(ascent_);
  w.F32(descent_);
  w.F32(lineHeight_);
  // All counts stand in the header so that Parse can work out the full size before it reads a
  // single list.
  for (int f = 0; f < 2; ++f) {
    w.U32(static_cast<uint32_t>(glyphs_[f].size()));
    w.U32(static_cast<uint32_t>(kerning_[f].size()));
  }
  for (const auto& list : glyphs_)
    for (const Glyph& g : list) {
      w.U32(g.codepoint);
      w.F32(g.advance);
      w.Vec(g.offset);
      w.Vec(g.size);
      w.Vec(g.uvMin);
      w.Vec(g.uvMax);
    }
  for (const auto& list : kerning_)
    for (const Kern& k : list) {
      w.U32(k.left);
      w.U32(k.right);
      w.F32(k.ems);
    }
  w.out.insert(w.out.end(), pixels_.begin(), pixels_.end());
  // The hash is computed before U64 appends anything, so it covers exactly the bytes ahead of it.
  w.U64(Fnv1a(w.out));
  // A member is not moved from implicitly on return; without std::move the whole buffer would be
  // copied.
  return std::move(w.out);
}

std::unique_ptr<FontAtlas> FontAtlas::Parse(std::span<const uint8_t> bytes, std::string_view source,
                                            std::string* error) {
  auto fail = [&](size_t at, const std::string& what) -> std::unique_ptr<FontAtlas> {
    if (error) *error = std::string(source) + ": at byte " + std::to_string(at) + ": expected " + what;
    return nullptr;
  };
  // Reader does no bounds checks, so this test must precede the header reads.
  if (bytes.size() < kHeaderBytes + kChecksumBytes)
    return fail(0, "a font atlas of at least " + std::to_string(kHeaderBytes + kChecksumBytes) +
                       " bytes, found " + std::to_string(bytes.size()));
  if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    return fail(0, "the font atlas mark \"DSFA\"");
  Reader r(bytes);
  r.U32();
  // Checked ahead of the size and checksum, so that data in another format is reported as such and
  // not as damaged.
  if (const uint32_t version = r.U32(); version != kVersion)
    return fail(4, "format version " + std::to_string(kVersion) + ", found " + std::to_string(version));
  const uint32_t width = r.U32(), height = r.U32();
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
    return fail(8, "a size of 1 to " + std::to_string(kMaxSide) + " texels a side, found " +
                       std::to_string(width) + " x " + std::to_string(height));
  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  atlas->width_ = static_cast<int>(width);
  atlas->height_ = static_cast<int>(height);
  atlas->ascent_ = r.F32();
  atlas->descent_ = r.F32();
  atlas->lineHeight_ = r.F32();
  uint32_t glyphCount[2], kernCount[2];
  for (int f = 0; f < 2; ++f) {
    const size_t at = r.At();
    glyphCount[f] = r.U32();
    kernCount[f] = r.U32();
    if (glyphCount[f] < 1 || glyphCount[f] > kMaxGlyphs || kernCount[f] > kMaxKerns)
      return fail(at, "1 to " + std::to_string(kMaxGlyphs) + " glyphs and at most " +
                          std::to_string(kMaxKerns) + " kerning pairs a face, found " +
                          std::to_string(glyphCount[f]) + " and " + std::to_string(kernCount[f]));
  }
  // Widened to size_t before adding and multiplying. One glyph per face, no kerning and a 1 x 1
  // image give 44 + 80 + 0 + 1 + 8 = 133.
  const size_t expected = kHeaderBytes + (size_t{glyphCount[0]} + glyphCount[1]) * kGlyphBytes +
                          (size_t{kernCount[0]} + kernCount[1]) * kKernBytes + size_t{width} * height +
                          kChecksumBytes;
  // The exact match is what keeps every later read inside the span, and it comes before the lists
  // are allocated.
  if (bytes.size() != expected)
    return fail(0, std::to_string(expected) + " bytes for " + std::to_string(width) + " x " +
                       std::to_string(height) + " texels, " + std::to_string(glyphCount[0] + glyphCount[1]) +
                       " glyphs and " + std::to_string(kernCount[0] + kernCount[1]) +
                       " kerning pairs, found " + std::to_string(bytes.size()));
  {
    Reader tail(bytes.subspan(expected - kChecksumBytes));
    const uint64_t stored = tail.U64(), actual = Fnv1a(bytes.first(expected - kChecksumBytes));
    if (stored != actual)
      return fail(expected - kChecksumBytes, "checksum " + Hex(actual) + " of the bytes before it, found " +
                                                 Hex(stored) + ": the atlas is damaged");
  }
  for (int f = 0; f < 2; ++f) {
    auto& list = atlas->glyphs_[f];
    list.resize(glyphCount[f]);
    for (Glyph& g : list) {
      const size_t at = r.At();
      g.codepoint = r.U32();
      g.advance = r.F32();
      g.offset = r.Vec();
      g.size = r.Vec();
      g.uvMin = r.Vec();
      g.uvMax = r.Vec();
      // The strict comparison rejects duplicates too. The first element is exempt because it has
      // no predecessor to look at.
      if (&g != list.data() && g.codepoint <= (&g - 1)->codepoint)
        return fail(at, "code points in ascending order, found U+" + Hex(g.codepoint).substr(8) +
                            " after U+" + Hex((&g - 1)->codepoint).substr(8));
    }
    // Find() falls back on '?', so every face has it.
    if (!std::binary_search(list.begin(), list.end(), Glyph{'?'},
                            [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; }))
      return fail(kHeaderBytes, std::string(f ? "the bold" : "the regular") + " face to have a '?' glyph");
  }
  for (int f = 0; f < 2; ++f) {
    auto& list = atlas->kerning_[f];
    list.resize(kernCount[f]);
    for (Kern& k : list) {
      const size_t at = r.At();
      k.left = r.U32();
      k.right = r.U32();
      k.ems = r.F32();
      // Pairs compare by left first, then right: (65, 86) may follow (65, 84), but a repeated (65,
      // 84) fails.
      if (&k != list.data() && std::pair(k.left, k.right) <= std::pair((&k - 1)->left, (&k - 1)->right))
        return fail(at, "kerning pairs in ascending order");
    }
  }
  // The reader now stands on the first texel, and the image runs up to the checksum.
  atlas->pixels_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.At()),
                        bytes.begin() + static_cast<std::ptrdiff_t>(expected - kChecksumBytes));
  return atlas;
}

const Glyph& FontAtlas::Find(uint32_t codepoint, bool bold) const {
  const auto& list = glyphs_[bold ? 1 : 0];
  auto it = std::lower_bound(list.begin(), list.end(), codepoint,
                             [](const Glyph& g, uint32_t cp) { return g.codepoint < cp; });
  if (it != list.end() && it->codepoint == codepoint) return *it;
  // Recurses at most once, since the second call looks for '?' itself. If that is absent too, the
  // first glyph is returned, which relies on the list not being empty.
  if (codepoint != '?') return Find('?', bold);
  return list.front();
}

float FontAtlas::Kerning(uint32_t left, uint32_t right, bool bold) const {
  const auto& list = kerning_[bold ? 1 : 0];
  // lower_bound gives the first pair not below the wanted one, which may be a different pair, so
  // both halves are compared before its value is used.
  auto it = std::lower_bound(list.begin(), list.end(), std::pair(left, right),
                             [](const Kern& k, auto pair) { return std::pair(k.left, k.right) < pair; });
  return it != list.end() && it->left == left && it->right == right ? it->ems : 0.0f;
}

}  // namespace engine
