// Models and sounds as content assets: files in content/models/ and content/sounds/ load into
// procedural models and synthesised clips, templates point their renderers and sources at them,
// and broken files are reported with their JSON paths. Sprites' drawn looks by name.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/audio/AudioTypes.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Model.h"
#include "engine/core/render/RenderTypes.h"
#include "engine/core/render/Renderers.h"
#include "engine/core/ui/IconGlyphs.h"
#include "engine/platform/render/UiBridge.h"

namespace {

using namespace engine;

// Builds a small valid project as a map from path to text. Each call returns a new map, so a test
// can replace one entry and leave the rest good. The template names its model and clip by file
// name without folder or extension: "grunt" is models/grunt.json and "zap" is sounds/zap.json.
std::map<std::string, std::string> Files() {
  // The three parts differ on purpose: one colour is a hex string and one an array, the leg names
  // its parent, and the flags are spread over the leg and the ring. The // line inside the model
  // also requires the loader to accept comments in JSON.
  return {
      {"project.json", R"({"scenes": [], "tags": ["Untagged"], "layers": ["Default"]})"},
      {"models/grunt.json", R"({
        // a body and a leg that swings
        "parts": [
          {"name": "Body", "primitive": "sphere", "position": [0, 0.6, 0], "scale": [0.8, 0.7, 0.8],
           "color": "#d04040", "motion": "Body"},
          {"name": "Leg", "parent": "Body", "primitive": "box", "position": [0.2, -0.3, 0], "offset": [0, -0.15, 0],
           "scale": [0.16, 0.3, 0.2], "color": [0.5, 0.2, 0.2], "motion": "LegLeft", "castShadows": false},
          {"name": "Glow", "primitive": "ring", "rotation": [0, 45, 0], "transparent": true, "unlit": true}
        ]})"},
      {"sounds/zap.json", R"({"wave": "square", "durationSeconds": 0.1, "frequencyHz": 880, "volume": 0.4})"},
      {"templates/Thing.json", R"({
        "components": [
          {"type": "MeshRenderer", "model": "grunt", "color": [1, 1, 1, 0.5], "transparent": true},
          {"type": "AudioSource", "clip": "zap", "volume": 0.5},
          {"type": "SpriteRenderer", "shape": "Ring", "size": [2, 2]},
          {"type": "VirtualCamera", "priority": 20, "follow": ".", "followOffset": [0, 10, -5]},
          {"type": "ColorAdjustments", "postExposure": 0.2}
        ]})"},
  };
}

// Turns the collected problems into text, so that a failed assertion shows why loading went wrong.
std::string Report(const Content& c) {
  std::ostringstream s;
  c.Problems().Print(s);
  return s.str();
}

class RenderContentTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once per suite, before its first test. BrokenAssets inherits it and is a
  // suite of its own, so both registrations can run twice in one process and must bear that.
  static void SetUpTestSuite() {
    RegisterRenderTypes();
    RegisterAudioTypes();
  }
};

// Follows the assets from text to live objects: first the loaded model and clip are checked by
// value, then a template is instantiated and its components must point at those same assets.
TEST_F(RenderContentTest, ModelsAndSoundsLoadAndTemplatesPointAtThem) {
  // Declared before the engine and so destroyed after it: the components created below hold plain
  // pointers to assets that this object hands out.
  Content content;
  ASSERT_TRUE(content.LoadFiles(Files())) << Report(content);
  const ModelDesc* grunt = content.FindAsset<ModelDesc>("grunt");
  ASSERT_NE(grunt, nullptr);
  EXPECT_EQ(grunt->name, "grunt");
  ASSERT_EQ(grunt->parts.size(), 3u);
  EXPECT_EQ(grunt->parts[0].primitive, Primitive::Sphere);
  // "#d04040" is read as hex pairs: d0 is 208 and 40 is 64, each divided by 255. With no alpha
  // given, alpha is 1.
  EXPECT_EQ(grunt->parts[0].color, Color(208 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1));
  // The file names the parent "Body"; loading turns that into the index of the part, here 0.
  EXPECT_EQ(grunt->parts[1].parent, 0);
  EXPECT_EQ(grunt->parts[1].motion, PartMotion::LegLeft);
  EXPECT_EQ(grunt->parts[1].flags, kPartNoShadow);
  EXPECT_EQ(grunt->parts[2].flags, kPartTransparent | kPartUnlit);
  // The body's height of 0.6 alone would not reach 0.9, so the radius has to count the size of the
  // parts as well as their positions.
  EXPECT_GT(grunt->boundingRadius, 0.9f);
  const SoundClip* zap = content.FindAsset<SoundClip>("zap");
  ASSERT_NE(zap, nullptr);
  EXPECT_NEAR(zap->DurationSeconds(), 0.1f, 1e-3f);

  EngineOptions eo;
  eo.echoLog = false;
  Engine engine(eo);
  engine.AddSystem<AudioSystem>(engine);
  GameObject* thing = content.FindTemplate("Thing")->Instantiate(engine.scene());
  const MeshRenderer* r = thing->GetComponent<MeshRenderer>();
  // Compares addresses, not contents: the renderer must use the loaded asset itself. The clip is
  // checked the same way below.
  EXPECT_EQ(r->model, grunt);
  EXPECT_TRUE(r->transparent);
  EXPECT_EQ(thing->GetComponent<SpriteRenderer>()->shape, SpriteRenderer::Shape::Ring);
  // The "." in the template stands for the object that carries the component, so the camera
  // follows the new instance.
  EXPECT_EQ(thing->GetComponent<VirtualCamera>()->follow.Get(), thing);
  AudioSource* source = thing->GetComponent<AudioSource>();
  EXPECT_EQ(source->clip, zap);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
}

// Sprite names pick a drawn shape; icons take their symbol from the game's glyph table, the same
// symbols the interface always drew for the game's icon names.
TEST(SpriteLooks, ShapesByNameAndIconsByTheGamesGlyphTable) {
  std::ifstream in(FindContentDir() + "/glyphs/icons.json");
  std::stringstream text;
  text << in.rdbuf();
  IconGlyphs icons;
  std::vector<AssetProblem> problems;
  // The message reads problems[0] only when there is one, so a parse that fails without reporting
  // a problem still prints cleanly.
  ASSERT_TRUE(ParseIconGlyphs(text.str(), icons, problems)) << (problems.empty() ? "" : problems[0].message);
  // Expected look for each name. Only symbols carry a codepoint; the drawn shapes expect 0. Two
  // spellings, "icon_firerate" and "icon_fire_rate", must give the same symbol, and an empty name
  // falls to the plain rectangle.
  const struct {
    const char* sprite;
    SpriteLook::Shape shape;
    uint32_t codepoint;
  } cases[] = {
      {"icon_firerate", SpriteLook::Shape::Symbol, 0x26A1},
      {"icon_fire_rate", SpriteLook::Shape::Symbol, 0x26A1},
      {"icon_fireball", SpriteLook::Shape::Symbol, 0x2739},
      {"icon_shuriken", SpriteLook::Shape::Symbol, 0x2726},
      {"icon_boss", SpriteLook::Shape::Symbol, 0x265B},
      {"icon_missile", SpriteLook::Shape::Symbol, 0x27A4},
      {"icon_drill", SpriteLook::Shape::Symbol, 0x27BD},
      {"icon_sphere", SpriteLook::Shape::Symbol, 0x2605},
      {"joystick_ring", SpriteLook::Shape::Ring, 0},
      {"joystick_knob", SpriteLook::Shape::Disc, 0},
      {"round", SpriteLook::Shape::Rounded, 0},
      {"", SpriteLook::Shape::Rect, 0},
  };
  for (const auto& c : cases) {
    const SpriteLook look = LookOfSprite(c.sprite, &icons);
    EXPECT_EQ(look.shape, c.shape) << c.sprite;
    EXPECT_EQ(look.codepoint, c.codepoint) << c.sprite;
  }
  EXPECT_EQ(LookOfSprite("icon_heart", nullptr).codepoint, 0u) << "no table: no symbol";
}

// One broken file and the diagnostic it must cause. file is a key of Files() whose text is
// replaced, path must equal the reported JSON path exactly, and message need only occur somewhere
// in the reported one.
struct BadFile {
  const char* name;
  const char* file;
  const char* text;
  const char* path;
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// It makes parameters print as their case name.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from RenderContentTest.
class BrokenAssets : public RenderContentTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BrokenAssets, AreReportedWithFileAndPath) {
  auto files = Files();
  // Overwrites one good entry and keeps the others, so the refusal below comes from this file or
  // from what refers to it.
  files[GetParam().file] = GetParam().text;
  Content content;
  EXPECT_FALSE(content.LoadFiles(files));
  bool found = false;
  // Looks through all problems because the template still refers to the replaced asset and other
  // reports may stand beside the expected one. File, path and message must match in the same
  // diagnostic.
  for (const Diagnostic& d : content.Problems().All())
    found = found || (d.file.find(GetParam().file) != std::string::npos && d.path == GetParam().path &&
                      d.message.find(GetParam().message) != std::string::npos);
  EXPECT_TRUE(found) << Report(content);
}

// Paths count parts from 0 and end at the offending key, even when that key is absent, as in
// MissingPrimitive. In LaterParent, part 0 names "B", which is part 1: the name exists but comes
// too late, so a parent's index is lower than its child's. Text that does not parse has no key to
// blame and is reported at "/".
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenAssets,
    ::testing::Values(
        BadFile{"UnknownPrimitive", "models/grunt.json", R"({"parts": [{"primitive": "teapot"}]})",
                "/parts/0/primitive", "got \"teapot\""},
        BadFile{"MissingPrimitive", "models/grunt.json", R"({"parts": [{"name": "A"}]})",
                "/parts/0/primitive", "is required"},
        BadFile{"LaterParent", "models/grunt.json",
                R"({"parts": [{"primitive": "box", "parent": "B"}, {"name": "B", "primitive": "box"}]})",
                "/parts/0/parent", "earlier part"},
        BadFile{"Typo", "models/grunt.json", R"({"parts": [{"primitive": "box", "colour": [1, 0, 0]}]})",
                "/parts/0/colour", "unknown key"},
        BadFile{"BadColour", "models/grunt.json", R"({"parts": [{"primitive": "box", "color": [2, 0, 0]}]})",
                "/parts/0/color", "in 0..1"},
        BadFile{"BadMotion", "models/grunt.json", R"({"parts": [{"primitive": "box", "motion": "Dance"}]})",
                "/parts/0/motion", "got \"Dance\""},
        BadFile{"NoParts", "models/grunt.json", R"({"parts": []})", "/parts", "non-empty"},
        BadFile{"NotJson", "models/grunt.json", R"({"parts": [)", "/", "not valid JSON"},
        BadFile{"SoundRange", "sounds/zap.json", R"({"volume": 3})", "/volume", "must be in [0, 1] (got 3)"},
        BadFile{"SoundWave", "sounds/zap.json", R"({"wave": "organ"})", "/wave", "got \"organ\""},
        BadFile{"SoundType", "sounds/zap.json", R"({"frequencyHz": "high"})", "/frequencyHz",
                "must be a number (got a string)"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
