// Interface trees from content: the widgets' designer fields load through the registry, references
// inside the tree reach each copy, and a designer-wired click runs a named operation.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/ui/IconGlyphs.h"
#include "engine/core/ui/UiCall.h"
#include "engine/core/ui/UiTypes.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Stands in for a game script on the root of the template: it records that the button's call
// arrived. Being a component, it is created with each copy, so a call reaching the wrong copy
// would show.
class HudProbe : public Component, public UiCallReceiver {
 public:
  // The name by which content refers to the component in "type".
  static constexpr const char* kTypeName = "HudProbe";
  // The operation's name and its argument arrive as separate text. The table maps the name to a
  // method, and CallUiOperation turns the argument "true" into the bool that method takes.
  bool OnUiCall(std::string_view operation, std::string_view argument) override {
    return CallUiOperation(this, operation, argument, {{"EnableDisablePauseMenu", &HudProbe::EnableDisablePauseMenu}});
  }
  void EnableDisablePauseMenu(bool on) { paused = on; }
  bool paused = false;
};

// Built once and shared by the tests. It is const, so a test that needs another file takes a copy
// and adds to that.
const std::map<std::string, std::string>& Files() {
  // References inside the template are paths from its root: "LevelProgress/Fill" names the
  // grandchild even when written on LevelProgress itself, and "." is the root, where HudProbe
  // sits.
  static const std::map<std::string, std::string> files = {
      {"project.json", R"({"scenes": ["Hud"], "tags": ["Untagged"], "layers": ["Default"]})"},
      {"scenes/Hud.json", R"({"objects": []})"},
      {"templates/UI_Hud.json", R"json({
        "components": [{"type": "Canvas", "sortingOrder": 2, "screenMatchMode": "Expand"}, {"type": "HudProbe"}],
        "children": [
          {"name": "PauseButton",
           "components": [
             {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "anchoredPosition": [-20, -20], "sizeDelta": [120, 120]},
             {"type": "Image", "sprite": "icon_pause", "color": "#ffffffcc", "raycastTarget": true},
             {"type": "Button", "interactable": true,
              "onClickTargets": ["."], "onClickOperations": ["EnableDisablePauseMenu(true)"]}]},
          {"name": "LevelProgress",
           "components": [
             {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -100],
              "sizeDelta": [600, 40]},
             {"type": "Slider", "fillRect": "LevelProgress/Fill", "minValue": 0, "maxValue": 10, "value": 5}],
           "children": [
             {"name": "Fill", "components": [
               {"type": "RectTransform"},
               {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.5}]}]},
          {"name": "Stats",
           "components": [
             {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 120]},
             {"type": "Text", "text": "Damage\n<color=green>+%0</color>", "fontSize": 40,
              "alignment": "Center", "verticalAlignment": "Middle", "enableAutoSizing": true,
              "fontSizeMin": 12, "fontSizeMax": 40}]},
          {"name": "JoystickCanvas",
           "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
             {"type": "Joystick", "radius": 120, "background": "JoystickCanvas/Background",
              "handle": "JoystickCanvas/Background/Handle"}],
           "children": [
             {"name": "Background",
              "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                              "sizeDelta": [240, 240]}, {"type": "Image"}],
              "children": [{"name": "Handle",
                            "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                            "sizeDelta": [80, 80]}, {"type": "Image"}]}]}]}
        ]
      })json"},
  };
  return files;
}

class UiContentTest : public UiFixture {
 protected:
  // Registration has to come before LoadFiles, since the templates name their components by
  // registered type.
  void SetUp() override {
    RegisterUiTypes();
    Types().RegisterComponent<HudProbe>();
  }
  // The loader's problems as text, to be added to the message of a failed check.
  std::string Report() const {
    std::ostringstream s;
    content.Problems().Print(s);
    return s.str();
  }
  Content content;
};

TEST_F(UiContentTest, TheWidgetsRegisterCleanly) {
  Diagnostics problems;
  // Checks the registered descriptions themselves; no content has been loaded at this point.
  Types().Validate(problems);
  std::ostringstream s;
  problems.Print(s);
  EXPECT_TRUE(problems.Empty()) << s.str();
  const TypeDesc* text = Types().FindComponent("Text");
  ASSERT_NE(text, nullptr);
  // These are the spellings content files use. Renaming one in the registry would break templates
  // that set it.
  for (const char* field : {"text", "color", "enableAutoSizing", "fontSizeMin", "fontSizeMax", "alignment"}) {
    EXPECT_NE(text->FindField(field), nullptr) << field;
  }
  EXPECT_NE(Types().FindComponent("Joystick"), nullptr);
}

TEST_F(UiContentTest, AHudTemplateLoadsLaysOutAndRunsItsDesignerCall) {
  ASSERT_TRUE(content.LoadFiles(Files())) << Report();
  const Template* hud = content.FindTemplate("UI_Hud");
  ASSERT_NE(hud, nullptr);
  // Two copies of one template, to show that each gets its own references. The second is switched
  // off so that it draws nothing over the first and takes no taps.
  GameObject* first = hud->Instantiate(scene);
  GameObject* copy = hud->Instantiate(scene);
  copy->SetActive(false);
  engine.Step();

  // The result of Find is used without a check, so the path must exist in the template.
  const auto child = [](GameObject* root, const char* path) { return &root->transform().Find(path)->gameObject(); };
  Canvas* canvas = first->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 2);
  EXPECT_EQ(canvas->screenMatchMode, ScreenMatchMode::Expand);

  const UiDrawItem* pause = ItemOf(child(first, "PauseButton"), UiDrawKind::Image);
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->sprite, "icon_pause");
  // The last byte of the colour is cc, or 204 of 255, which is 0.8.
  EXPECT_NEAR(pause->color.w, 0.8f, 1e-6f);
  // On a 1080 x 1920 screen the scale is 1. The right edge is at 1080 - 20 = 1060, and the button
  // is 120 wide, which puts its left edge at 940.
  EXPECT_NEAR(pause->boundsMin.x, 1080 - 140, 1e-3f);
  EXPECT_NEAR(pause->boundsMin.y, 20, 1e-3f);

  Slider* slider = child(first, "LevelProgress")->GetComponent<Slider>();
  // The value 5 lies halfway between 0 and 10.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
  EXPECT_EQ(slider->fillRect.Get(), child(first, "LevelProgress/Fill")->GetComponent<RectTransform>());
  // The inactive copy must point at its own Fill, not at that of the first copy or of the
  // template.
  EXPECT_EQ(copy->transform().Find("LevelProgress")->gameObject().GetComponent<Slider>()->fillRect.Get(),
            child(copy, "LevelProgress/Fill")->GetComponent<RectTransform>());
  // The fill's RectTransform states nothing: it fills its parent, and the slider halves its width.
  EXPECT_NEAR(ItemOf(child(first, "LevelProgress/Fill"), UiDrawKind::Image)->size.x, 300.0f, 1e-3f);
  // The slider changes the width alone; the height is still that of the 40 high parent.
  EXPECT_NEAR(ItemOf(child(first, "LevelProgress/Fill"), UiDrawKind::Image)->size.y, 40.0f, 1e-3f);
  EXPECT_NEAR(ItemOf(child(first, "Stats"), UiDrawKind::Text)->size.x, 300.0f, 1e-3f);

  Text* stats = child(first, "Stats")->GetComponent<Text>();
  EXPECT_EQ(stats->GetText(), "Damage\n<color=green>+%0</color>");
  EXPECT_EQ(stats->Metrics().lineCount, 2);
  // Automatic sizing may shrink the text but never goes above fontSizeMax.
  EXPECT_LE(stats->FontSizeUsed(), 40.0f);

  Joystick* joystick = child(first, "JoystickCanvas")->GetComponent<Joystick>();
  // The background is hidden while nobody touches the joystick.
  EXPECT_FALSE(child(first, "JoystickCanvas/Background")->ActiveSelf());
  // The joystick covers the lower half of the screen, y 960 to 1920, so this press lands in it.
  Press({540, 1500});
  MoveTo({540 + 60, 1500});
  // The finger is 60 pixels to the right of where it went down, and the radius is 120, so the axis
  // reads 60 / 120.
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4f);
  Release();

  // The middle of the button: x 1060 - 60 = 1000 and y 20 + 60 = 80. The joystick was released
  // first, so this is a fresh press.
  Tap({1080 - 80, 80});
  // The field starts false, so true shows that the click went from the button's "." target to the
  // operation with its argument intact.
  EXPECT_TRUE(first->GetComponent<HudProbe>()->paused);
  EXPECT_FALSE(copy->GetComponent<HudProbe>()->paused);
}

// Glyph tables: the first word found in a sprite's name picks its symbol, case aside.
TEST_F(UiContentTest, AGlyphTablePicksTheFirstWordFoundOrTheFallback) {
  // A copy of the shared map, as auto drops the reference and the const; the added file stays in
  // this test.
  auto files = Files();
  files["glyphs/icons.json"] = R"({"words": [["firerate", "U+26A1"], ["fire", "✹"], ["heart", "u+2665"]],
                                    "fallback": "★"})";
  ASSERT_TRUE(content.LoadFiles(files)) << Report();
  const IconGlyphs* icons = content.FindAsset<IconGlyphs>("icons");
  ASSERT_NE(icons, nullptr);
  // The name holds both "firerate" and "fire", and the earlier entry wins. In "icon_fireball" just
  // "fire" is found, giving U+2739, and "icon_chest" holds none of the words and gets the fallback
  // U+2605.
  EXPECT_EQ(icons->Find("icon_FireRate"), 0x26A1u);
  EXPECT_EQ(icons->Find("icon_fireball"), 0x2739u);
  EXPECT_EQ(icons->Find("icon_heart"), 0x2665u);
  EXPECT_EQ(icons->Find("icon_chest"), 0x2605u);
}

// One broken table and the problem it must cause. The path leads to the offending value inside the
// file, with array positions as numbers, and the message need only be a part of the reported text.
struct BadGlyphs {
  const char* name;
  const char* text;
  const char* path;
  const char* message;
};

class BrokenGlyphTables : public UiContentTest, public ::testing::WithParamInterface<BadGlyphs> {};

TEST_P(BrokenGlyphTables, AreReportedWithFileAndPath) {
  auto files = Files();
  files["glyphs/icons.json"] = GetParam().text;
  // The other files are valid, so the one bad table is enough to make the whole load fail.
  EXPECT_FALSE(content.LoadFiles(files));
  bool found = false;
  // File, path and message must match in the same problem. Further problems are allowed, so a row
  // need not list everything its table causes. Reported file names carry the "content/" prefix
  // that the keys of the map lack.
  for (const Diagnostic& d : content.Problems().All())
    found = found || (d.file == "content/glyphs/icons.json" && d.path == GetParam().path &&
                      d.message.find(GetParam().message) != std::string::npos);
  EXPECT_TRUE(found) << Report();
}

// Each row breaks one rule and keeps the rest valid where it can: Typo still has a proper
// fallback, so the misspelt key alone is at fault. Shadowed reverses the order of the good table
// above, where "firerate" after "fire" could never be reached. The final function turns the row's
// name into the test's name, so names must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenGlyphTables,
    ::testing::Values(
        BadGlyphs{"NoFallback", R"({"words": []})", "/fallback", "is required"},
        BadGlyphs{"Typo", R"({"words": [], "fallback": "★", "fallbak": "★"})", "/fallbak", "unknown key"},
        BadGlyphs{"NotPairs", R"({"words": {"heart": "♥"}, "fallback": "★"})", "/words", "must be an array"},
        BadGlyphs{"NotAPair", R"({"words": [["heart"]], "fallback": "★"})", "/words/0", "[word, symbol]"},
        BadGlyphs{"TwoCharacters", R"({"words": [["heart", "♥♥"]], "fallback": "★"})", "/words/0/1",
                  "exactly one character"},
        BadGlyphs{"NotBaked", R"({"words": [["smile", "U+1F600"]], "fallback": "★"})", "/words/0/1",
                  "U+1F600 is not a symbol the interface font atlas bakes"},
        BadGlyphs{"BadHex", R"({"words": [], "fallback": "U+26G1"})", "/fallback", "hexadecimal"},
        BadGlyphs{"Shadowed", R"({"words": [["fire", "✹"], ["firerate", "⚡"]], "fallback": "★"})", "/words/1/0",
                  "the earlier word \"fire\" matches every name it matches"},
        BadGlyphs{"EmptyWord", R"({"words": [["", "★"]], "fallback": "★"})", "/words/0/0", "must not be empty"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ui_test
