// The font atlas baked at build time: what the generator makes today, byte for byte, and bytes
// that are not a whole, current atlas are refused with where and what was expected.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/render/BakedFontAtlas.h"
#include "engine/platform/render/FontAtlas.h"

namespace {

using engine::FontAtlas;

// Copies the built-in array into a new vector on every call, so a test may damage its bytes
// without changing what the other tests read. Two pointers in the braces pick the iterator-range
// constructor, which takes the end pointer as exclusive.
std::vector<uint8_t> BakedBytes() {
  return {engine::baked_font::kAtlas, engine::baked_font::kAtlas + engine::baked_font::kAtlasSize};
}

TEST(FontAtlasTest, BuiltInIsByteForByteWhatTheGeneratorMakes) {
  std::string error;
  const auto generated =
      FontAtlas::Generate(engine::baked_font::kRegularSource, engine::baked_font::kBoldSource, &error);
  ASSERT_NE(generated, nullptr) << error;
  const std::vector<uint8_t> fresh = generated->Serialize();
  const std::vector<uint8_t> baked = BakedBytes();
  // This has to stop the test on a difference: the three-iterator std::mismatch below reads as
  // many bytes from baked as fresh holds, and would run past the end of a shorter one.
  ASSERT_EQ(fresh.size(), baked.size());
  // Index of the first differing byte. When nothing differs, mismatch returns the end iterator and
  // the index equals fresh.size(), which is what the next check expects.
  const size_t same =
      static_cast<size_t>(std::mismatch(fresh.begin(), fresh.end(), baked.begin()).first - fresh.begin());
  EXPECT_EQ(same, fresh.size()) << "the baked atlas differs from byte " << same << " on";

  const auto builtIn = FontAtlas::BuiltIn(&error);
  ASSERT_NE(builtIn, nullptr) << error;
  EXPECT_EQ(builtIn->Serialize(), baked);  // reading keeps every byte
  EXPECT_EQ(builtIn->Pixels(), generated->Pixels());
}

TEST(FontAtlasTest, KerningIsBakedForBothFaces) {
  std::string error;
  const auto atlas = FontAtlas::BuiltIn(&error);
  ASSERT_NE(atlas, nullptr) << error;
  for (bool bold : {false, true}) {
    EXPECT_LT(atlas->Kerning('A', 'V', bold), -0.01f) << "bold " << bold;
    EXPECT_LT(atlas->Kerning('T', 'o', bold), -0.01f) << "bold " << bold;
    EXPECT_EQ(atlas->Kerning('V', 0x4E2D, bold), 0.0f);  // not in the atlas
  }
  // Both faces passing the loop above could still mean that one table serves both; different
  // values for the same pair rule that out.
  EXPECT_NE(atlas->Kerning('A', 'V', false), atlas->Kerning('A', 'V', true));
}

// One way to spoil a good atlas: apply edits a private copy in place, and may change its length as
// well as its contents.
struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
  std::string expected;  // part of the error after "test.atlas: "
};

class DamagedAtlasTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedAtlasTest, IsRefusedSayingWhereAndWhatWasExpected) {
  std::vector<uint8_t> bytes = BakedBytes();
  GetParam().apply(bytes);
  std::string error;
  EXPECT_EQ(FontAtlas::Parse(bytes, "test.atlas", &error), nullptr);
  // Searching backwards from position 0 can only match at the start, so the error must begin with
  // the name given to Parse, followed by a byte position.
  EXPECT_EQ(error.rfind("test.atlas: at byte ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

const size_t kSize = engine::baked_font::kAtlasSize;

// Each case breaks one thing, so the check that should catch it is the one that answers. HugeSide
// sets bytes 8 to 11 to 0xff, making the width 4294967295 while the height stays 1024. The two
// flipped cases change a single bit and keep the length, so they must be caught by their content.
INSTANTIATE_TEST_SUITE_P(
    FontAtlasTest, DamagedAtlasTest,
    ::testing::Values(
        Damage{"Empty", [](auto& b) { b.clear(); }, "expected a font atlas of at least 52 bytes, found 0"},
        Damage{"Truncated", [](auto& b) { b.pop_back(); },
               "expected " + std::to_string(kSize) + " bytes for 1024 x 1024 texels"},
        Damage{"TrailingByte", [](auto& b) { b.push_back(0); }, "found " + std::to_string(kSize + 1)},
        Damage{"NotAnAtlas", [](auto& b) { b[0] = 'P'; }, "at byte 0: expected the font atlas mark \"DSFA\""},
        Damage{"OtherVersion", [](auto& b) { b[4] = 2; }, "at byte 4: expected format version 1, found 2"},
        Damage{"HugeSide", [](auto& b) { std::fill_n(b.begin() + 8, 4, 0xff); },
               "at byte 8: expected a size of 1 to 16384 texels a side, found 4294967295 x 1024"},
        Damage{"HugeGlyphCount", [](auto& b) { std::fill_n(b.begin() + 28, 4, 0xff); },
               "at byte 28: expected 1 to"},
        Damage{"FlippedMetric", [](auto& b) { b[60] ^= 0x40; }, "the atlas is damaged"},
        Damage{"FlippedTexel", [](auto& b) { b[b.size() - 100] ^= 1; }, "the atlas is damaged"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
