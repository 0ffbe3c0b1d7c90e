// Interface text layout over the built-in DejaVu atlas: colour tags, bold, line breaks, wrapping, alignment.

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/render/FontAtlas.h"
#include "engine/platform/render/TextLayout.h"

namespace {

using engine::FontAtlas;
using engine::GlyphQuad;
using engine::TextBlock;

// The atlas is loaded once and shared by the tests, which read it without changing it. Each test
// brings its own text block.
class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // Ownership leaves the smart pointer here and is ended by the delete in TearDownTestSuite.
    font = FontAtlas::BuiltIn(&error).release();  // the one the game draws with
    ASSERT_NE(font, nullptr) << error;
  }
  static void TearDownTestSuite() { delete font; }
  // Lays text into a new vector on each call, so quad indices start at 0. The measured size is
  // handed back only when the caller passes a pointer for it.
  static std::vector<GlyphQuad> Lay(std::string_view text, TextBlock block = {}, glm::vec2* size = nullptr) {
    std::vector<GlyphQuad> out;
    const glm::vec2 s = engine::LayoutText(*font, text, block, out);
    if (size) *size = s;
    return out;
  }
  static FontAtlas* font;
};
FontAtlas* TextLayoutTest::font = nullptr;

TEST_F(TextLayoutTest, AtlasHoldsBothFacesAndFallsBackToQuestionMark) {
  EXPECT_GT(font->Width(), 0);
  EXPECT_GT(font->Find('A', false).advance, 0.5f);
  // Regular and bold letters are separate pictures in the atlas, so their texture corners differ.
  // The bold tag test relies on this to tell the faces apart.
  EXPECT_NE(font->Find('A', false).uvMin, font->Find('A', true).uvMin);
  EXPECT_EQ(font->Find(0x4E2D, false).codepoint, static_cast<uint32_t>('?'));  // no CJK in the atlas
  EXPECT_GT(font->LineHeight(), font->Ascent());
  std::string error;
  // Failure is a null result plus a message naming the path, and no exception.
  EXPECT_EQ(FontAtlas::Generate("/nonexistent/font.ttf", FontAtlas::kBoldPath, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST_F(TextLayoutTest, ColourTagsColourTheirLettersAndNest) {
  TextBlock block;
  block.min = {0, 0};
  block.max = {2000, 100};
  block.color = {1, 1, 1, 1};
  const auto q = Lay("a<color=#ff0000>b<color=green>c</color>d</color>e", block);
  // Five letters give five quads, so recognised tags take up no glyphs.
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(q[0].color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(q[1].color, glm::vec4(1, 0, 0, 1));
  // The named green is exactly 0.5, not 128 / 255 as the hex digits 80 would give.
  EXPECT_EQ(q[2].color, glm::vec4(0, 0.5f, 0, 1));
  // Closing the inner tag returns to the enclosing red and not to the block's white, so the
  // colours have to be kept as a stack.
  EXPECT_EQ(q[3].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(q[4].color, glm::vec4(1, 1, 1, 1));
  // Alpha in the tag; an unknown tag or colour prints as written.
  EXPECT_FLOAT_EQ(Lay("<color=#00ff0080>x", block)[0].color.w, 128.0f / 255.0f);
  // All nine characters are drawn when the tag is unknown. The bad colour below gives 12 for the
  // tag plus the x, 13.
  EXPECT_EQ(Lay("<size=3>x", block).size(), 9u);
  EXPECT_EQ(Lay("<color=nope>x", block).size(), 13u);
}

TEST_F(TextLayoutTest, BoldTagsUseTheBoldFace) {
  const auto q = Lay("A<b>A</b>A");
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].uvMin, q[2].uvMin);
  EXPECT_NE(q[0].uvMin, q[1].uvMin);
}

TEST_F(TextLayoutTest, LineBreaksAndWrappingStackLines) {
  TextBlock block;
  block.max = {10000, 1000};
  block.fontSize = 40;
  glm::vec2 one, two, wrapped;
  Lay("hello world", block, &one);
  Lay("hello\nworld", block, &two);
  // Height is the number of lines times one line height, with nothing extra between or after the
  // lines.
  EXPECT_FLOAT_EQ(two.y, 2 * one.y);
  EXPECT_LT(two.x, one.x);

  // Narrow enough for one word per line: wraps at the blank.
  block.max.x = one.x * 0.7f;
  const auto q = Lay("hello world", block, &wrapped);
  EXPECT_FLOAT_EQ(wrapped.y, 2 * one.y);
  // The two words have ten letters. Blanks yield no quad, so index 5 is the "w".
  ASSERT_EQ(q.size(), 10u);
  EXPECT_GT(q[5].min.y, q[4].min.y + 20);  // "w" on the second line
  EXPECT_LT(q[5].min.x, q[0].min.x + 10);  // ... at its start
  // A word longer than the line breaks inside the word rather than overflowing.
  block.max.x = 60;
  glm::vec2 forced;
  Lay("abcdefgh", block, &forced);
  EXPECT_GT(forced.y, one.y);
  EXPECT_LE(forced.x, 60.0f);
}

// The tolerances are there because a letter's quad need not start or end exactly at the edge of
// its advance. The rect is 400 wide from x = 100, so its middle is 300.
TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheRect) {
  TextBlock block;
  block.min = {100, 50};
  block.max = {500, 250};
  block.fontSize = 30;
  using engine::TextAlign;
  using engine::TextVAlign;
  block.align = TextAlign::Left;
  const float left = Lay("Hi", block)[0].min.x;
  block.align = TextAlign::Center;
  const auto centred = Lay("Hi", block);
  block.align = TextAlign::Right;
  const auto right = Lay("Hi", block);
  EXPECT_NEAR(left, 100.0f, 5.0f);
  EXPECT_NEAR((centred[0].min.x + centred[1].max.x) * 0.5f, 300.0f, 5.0f);
  EXPECT_NEAR(right[1].max.x, 500.0f, 5.0f);
  block.valign = TextVAlign::Bottom;
  // Y grows downwards: the rect ends at 250, so bottom alignment puts the text in its last part,
  // and top alignment keeps it near 50.
  EXPECT_GT(Lay("Hi", block)[0].max.y, 200.0f);
  block.valign = TextVAlign::Top;
  EXPECT_LT(Lay("Hi", block)[0].min.y, 90.0f);
}

TEST_F(TextLayoutTest, MalformedUtf8NeverReadsPastTheEnd) {
  // Lead bytes whose followers are missing, bytes that UTF-8 never uses, and good text with a
  // cut-off sequence at its end.
  const std::string bad[] = {"\xC3", "\xE2\x82", "\xFF\xFEz", "ok\xF0\x9F"};
  for (const auto& s : bad) {
    size_t i = 0, count = 0;
    // DecodeUtf8 moves i itself. It must advance by at least one byte even on bad input, or this
    // loop would not end, and it must stop exactly at the end of the string.
    while (i < s.size()) {
      engine::DecodeUtf8(s, i);
      ++count;
    }
    EXPECT_EQ(i, s.size());
    EXPECT_LE(count, s.size());
    Lay(s);
  }
  size_t i = 0;
  // The two bytes combine as (0x03 << 6) | 0x29 = 0xE9.
  EXPECT_EQ(engine::DecodeUtf8("\xC3\xA9", i), 0xE9u);
}

}  // namespace
