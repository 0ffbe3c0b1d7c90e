// Rich-text colour tags and line breaks, line breaking with the DejaVu metrics, alignment, and
// automatic sizing shrinking long text into its rectangle.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ui/Font.h"
#include "engine/core/ui/TextLayout.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Channels from 0 to 1 are rounded to bytes by adding 0.5 before the cut: 0.5 gives 127.5 + 0.5 =
// 128, written 80. Ten characters with the terminator fit the buffer.
std::string Hex(const Color& c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", int(c.x * 255 + 0.5f), int(c.y * 255 + 0.5f),
                int(c.z * 255 + 0.5f), int(c.w * 255 + 0.5f));
  return buf;
}

// Parsed glyphs as text, coloured runs written {#RRGGBBAA:...}, bold runs [b:...], breaks as '|'.
std::string Describe(const std::vector<RichGlyph>& glyphs) {
  std::string out;
  std::string run;
  std::string runKey;
  // Writes the pending run under the key it was collected with. It therefore has to run before
  // runKey changes, and once more after the loop, or the last run would be lost.
  const auto flush = [&] {
    if (run.empty()) return;
    out += runKey.empty() ? run : "{" + runKey + ":" + run + "}";
    run.clear();
  };
  for (const RichGlyph& g : glyphs) {
    // The key names the style of a glyph: empty for plain text, the colour, "b", or the colour
    // followed by " b". Neighbours with equal keys join into one run, even across a line break.
    std::string key = g.hasColor ? Hex(g.color) : "";
    if (g.bold) key += key.empty() ? "b" : " b";
    if (key != runKey) {
      flush();
      runKey = key;
    }
    if (g.codepoint == '\n') {
      run += '|';
    } else if (g.codepoint < 128) {
      run += static_cast<char>(g.codepoint);
    } else {
      // The number is decimal: the letter 0xE9 appears as U+233 and the replacement character
      // 0xFFFD as U+65533.
      run += "U+" + std::to_string(g.codepoint);
    }
  }
  flush();
  return out;
}

struct RichCase {
  const char* text;
  const char* parsed;
};

TEST(RichText, ParsesColourTagsBoldAndLineBreaks) {
  // A closing tag returns to the enclosing colour, so c is red again after the blue b, and an
  // unclosed tag lasts to the end. A backslash followed by n counts as a line break. An unknown
  // colour leaves its opening tag as text while the closing tag vanishes, as does one with no
  // opening. A byte that is not valid UTF-8 becomes one replacement character.
  const RichCase cases[] = {
      {"Damage\n<color=green>+%0</color>", "Damage|{#00FF00FF:+%0}"},
      {"Bullet\n<color=green>+0</color>", "Bullet|{#00FF00FF:+0}"},
      {"<color=#FF000080>x</color>y", "{#FF000080:x}y"},
      {"<color=#00ff00>ok</color>", "{#00FF00FF:ok}"},
      {"<COLOR=RED>a<color=#00F>b</color>c</color>d", "{#FF0000FF:a}{#0000FFFF:b}{#FF0000FF:c}d"},
      {"<color=\"yellow\">open", "{#FFFF00FF:open}"},
      {"REVIVE\\n100", "REVIVE|100"},
      {"a<b>bold</b>z", "a{b:bold}z"},
      {"</color>plain", "plain"},
      {"<color=nope>x</color>", "<color=nope>x"},
      {"<size=40>big", "<size=40>big"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"caf\xC3\xA9 \xFF", "cafU+233 U+65533"},
  };
  std::vector<RichGlyph> glyphs;
  for (const RichCase& c : cases) {
    // The same vector is used for all rows, so parsing must replace its contents rather than add
    // to them.
    ParseRichText(c.text, glyphs);
    EXPECT_EQ(Describe(glyphs), c.parsed) << "text: " << c.text;
  }
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    regular = Font::Load(Font::kRegularPath, &error);
    ASSERT_TRUE(regular) << error;
    bold = Font::Load(Font::kBoldPath, &error);
    ASSERT_TRUE(bold) << error;
    // These are plain pointers to fonts owned by the two members above, which must stay loaded as
    // long as the layouter uses them.
    fonts = {regular.get(), bold.get()};
  }
  // Parses and lays out in one go. Placed glyphs are cleared first, so the indexes used in the
  // tests count from the start of the current text.
  TextMetrics Lay(std::string_view text, TextStyle style) {
    ParseRichText(text, parsed);
    placed.clear();
    return layouter.Layout(fonts, parsed, style, placed);
  }
  std::unique_ptr<Font> regular, bold;
  TextFonts fonts;
  TextLayouter layouter;
  std::vector<RichGlyph> parsed;
  std::vector<PlacedGlyph> placed;
};

TEST_F(TextLayoutTest, MetricsComeFromTheFont) {
  // Advances are measured per unit of font size, so multiplying by the size gives pixels. These
  // two lines show that the font is proportional and that the bold face has its own metrics.
  EXPECT_GT(regular->Advance('W'), 2.5f * regular->Advance('i'));
  EXPECT_GT(bold->Advance('a'), regular->Advance('a'));
  EXPECT_NEAR(regular->Ascent() + regular->Descent(), regular->LineHeight(), 0.05f);
  EXPECT_FALSE(regular->HasGlyph(0xE000));
  TextStyle style;
  style.fontSize = 40.0f;
  style.rectSize = {1000.0f, 200.0f};
  const float wide = Lay("WWWW", style).size.x;
  const float narrow = Lay("iiii", style).size.x;
  // The rectangle is wide enough for one line, so the width is simply four advances at size 40.
  EXPECT_NEAR(wide, 4 * 40.0f * regular->Advance('W'), 1.0f);
  EXPECT_GT(wide, 2.5f * narrow);
}

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndSpacesAndAligns) {
  TextStyle style;
  style.fontSize = 40.0f;
  style.rectSize = {1000.0f, 400.0f};
  TextMetrics m = Lay("Damage\n<color=green>+%0</color>", style);
  EXPECT_EQ(m.lineCount, 2);
  // Six letters and "+%0" make nine; the line break gets no placed glyph, which puts '+' at index
  // 6.
  ASSERT_EQ(placed.size(), 9u);
  EXPECT_FLOAT_EQ(placed[6].position.x, 0.0f);  // '+' starts the second line
  EXPECT_NEAR(placed[6].position.y - placed[0].position.y, 40.0f * regular->LineHeight(), 1e-3f);
  EXPECT_TRUE(placed[6].hasColor);
  EXPECT_FALSE(placed[0].hasColor);

  // Wrapping keeps words whole and drops the space at the break.
  const float wordWidth = 40.0f * (regular->Advance('a') * 3);
  // Room for one and a half words: the first fits, and the second must move down whole.
  style.rectSize.x = wordWidth * 1.5f;
  m = Lay("aaa aaa", style);
  EXPECT_EQ(m.lineCount, 2);
  EXPECT_FALSE(m.brokeWord);
  EXPECT_TRUE(m.fits);
  // Index 3 is the first letter of the second word, because the space at the break is not placed.
  EXPECT_FLOAT_EQ(placed[3].position.x, 0.0f);
  style.wrap = false;
  m = Lay("aaa aaa", style);
  EXPECT_EQ(m.lineCount, 1);
  // Without wrapping the line stays whole and runs past the same narrow rectangle.
  EXPECT_FALSE(m.fits);

  // Centred and right-aligned lines, middle and bottom of the box.
  style.wrap = true;
  style.rectSize = {1000.0f, 400.0f};
  // Laid out with the default alignment first, to get the size of the text that the expected
  // positions below are worked out from.
  m = Lay("WW", style);
  style.align = HorizontalAlign::Center;
  style.verticalAlign = VerticalAlign::Middle;
  Lay("WW", style);
  EXPECT_NEAR(placed[0].position.x, (1000.0f - m.size.x) * 0.5f, 1e-3f);
  // A glyph's y is its baseline, with y down: the top of the centred block plus the ascent.
  EXPECT_NEAR(placed[0].position.y, (400.0f - m.size.y) * 0.5f + 40.0f * regular->Ascent(), 1e-3f);
  style.align = HorizontalAlign::Right;
  style.verticalAlign = VerticalAlign::Bottom;
  Lay("WW", style);
  EXPECT_NEAR(placed[0].position.x, 1000.0f - m.size.x, 1e-3f);
  // At the bottom, the baseline sits one descent above the lower edge.
  EXPECT_NEAR(placed[0].position.y, 400.0f - 40.0f * regular->Descent(), 1e-3f);
}

class TextWidgetTest : public UiFixture {};

TEST_F(TextWidgetTest, AutomaticSizingShrinksLongTextIntoItsRect) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* banner = MakeBox(canvas, "NotifText", Vec2(0.0f), Vec2(600.0f, 120.0f));
  Text* text = banner->AddComponent<Text>();
  text->fontSizeMin = 10.0f;
  text->fontSizeMax = 80.0f;
  text->fontSize = 80.0f;
  text->SetText("LOOT TIME! GRAB IT ALL! THE FOG CLOSES IN! THE BOSS IS HERE!");

  text->enableAutoSizing = false;
  engine.Step();
  // With automatic sizing off, fontSize is used as it stands and the text may overflow; that is
  // reported through fits, not corrected.
  EXPECT_FLOAT_EQ(text->FontSizeUsed(), 80.0f);
  EXPECT_FALSE(text->Metrics().fits);

  text->enableAutoSizing = true;
  engine.Step();
  const float size = text->FontSizeUsed();
  EXPECT_LT(size, 80.0f);
  EXPECT_GT(size, 10.0f);
  EXPECT_TRUE(text->Metrics().fits);
  EXPECT_LE(text->Metrics().size.y, 120.0f);
  EXPECT_LE(text->Metrics().size.x, 600.0f);
  // The largest size that fits: a little larger no longer does.
  {
    // Measured with a separate layouter, so the widget's own result is left untouched. The chosen
    // size must lie within 0.5 of the point where the text stops fitting.
    TextLayouter check;
    TextStyle style;
    style.rectSize = {600.0f, 120.0f};
    style.fontSize = size + 0.5f;
    EXPECT_FALSE(check.Measure(ui->Fonts(), text->Parsed(), style).fits);
  }

  // A short text takes the largest size; a text that cannot fit at all the smallest.
  text->SetText("ULTI");
  engine.Step();
  EXPECT_FLOAT_EQ(text->FontSizeUsed(), 80.0f);
  text->SetText(std::string(120, 'W'));  // one word wider than the box even at the smallest size
  engine.Step();
  // The smallest size is a floor: sizing stops there even though the text still does not fit.
  EXPECT_FLOAT_EQ(text->FontSizeUsed(), 10.0f);
  EXPECT_FALSE(text->Metrics().fits);

  // The rectangle shrinking re-runs the fit.
  text->SetText("LOOT TIME! GRAB IT ALL!");
  engine.Step();
  const float wide = text->FontSizeUsed();
  // The text stays the same here, so the new width alone has to bring about a new fit.
  banner->GetComponent<RectTransform>()->SetSizeDelta({300.0f, 120.0f});
  engine.Step();
  EXPECT_LT(text->FontSizeUsed(), wide);
}

TEST_F(TextWidgetTest, DrawnGlyphsCarryTagColoursTimesTheLabelsAlpha) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* label = MakeBox(canvas, "totalDamageText", Vec2(0.0f), Vec2(400.0f, 200.0f));
  Text* text = label->AddComponent<Text>();
  text->SetText("Damage\n<color=green>+%0</color>");
  text->SetColor({1.0f, 1.0f, 1.0f, 0.5f});
  engine.Step();

  const UiDrawItem* item = ItemOf(label, UiDrawKind::Text);
  ASSERT_NE(item, nullptr);
  // All labels share one glyph array; an item owns glyphCount entries from firstGlyph on, and
  // indexes must be counted from there.
  ASSERT_EQ(item->glyphCount, 9u);
  const auto& glyphs = ui->DrawList().glyphs;
  EXPECT_EQ(glyphs[item->firstGlyph].codepoint, uint32_t('D'));
  EXPECT_EQ(glyphs[item->firstGlyph].color, Color(1.0f, 1.0f, 1.0f, 0.5f));
  EXPECT_EQ(glyphs[item->firstGlyph + 6].codepoint, uint32_t('+'));
  // The tag gives opaque green and the label an alpha of 0.5, so the product is half-transparent
  // green. Fading a label thus fades its coloured parts too.
  EXPECT_EQ(glyphs[item->firstGlyph + 6].color, Color(0.0f, 1.0f, 0.0f, 0.5f));
  // The item's size is that of the rectangle, not of the text inside it.
  EXPECT_EQ(item->size, Vec2(400.0f, 200.0f));
}

}  // namespace
}  // namespace ui_test
