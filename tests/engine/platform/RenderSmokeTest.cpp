// Renders the demo scene through SDL's offscreen driver and looks at the picture: not blank, the
// interface's title has ink, draw calls stay flat as the crowd grows, a screenshot file is a PNG.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/render/Renderers.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/demo/Demo.h"
#include "engine/platform/render/Renderer.h"
#include "tests/support/LogCapture.h"

// The sanitizer build: Mesa's software renderer keeps a few small allocations until exit, in a
// driver module it has unloaded by then, so no suppression can name them. This executable checks
// memory errors but not leaks (platform_tests keeps the leak check for our own code).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using engine::Engine;
using engine::PlatformOptions;
using engine::PlatformSession;

struct Picture {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

class RenderSmoke : public ::testing::Test {
 protected:
  void Open(int crowd) {
    OpenWith([crowd](Engine& e) {
      engine::DemoOptions demo;
      demo.crowd = crowd;
      engine::BuildDemoScene(e, demo);
    });
  }
  void OpenWith(const std::function<void(Engine&)>& build) {
    engine::EngineOptions eo;
    eo.headless = false;  // the render phase runs
    eo.echoLog = false;
    engine_ = std::make_unique<Engine>(eo);
    log_ = std::make_unique<testing_support::LogCapture>(engine_->log());
    build(*engine_);
    PlatformOptions po;
    po.offscreen = true;
    po.audio = false;
    po.sdlInput = false;  // the engine's scripted input: nothing pressed
    po.vsync = false;
    std::string error;
    session_ = PlatformSession::Open(*engine_, po, &error);
    if (!session_) GTEST_SKIP() << "no OpenGL context can be created here at all (" << error << ")";
  }
  Picture RenderFrames(int frames) {
    Picture p;
    for (int i = 0; i < frames; ++i) {
      if (i + 1 == frames) session_->RequestCapture();
      session_->Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(session_->TakeCapture(p.rgba, p.width, p.height));
    return p;
  }
  void TearDown() override {
    session_.reset();
    log_.reset();
    engine_.reset();
  }

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> log_;
  std::unique_ptr<PlatformSession> session_;
};

TEST_F(RenderSmoke, DemoSceneIsDrawnWithInkInTheTitle) {
  Open(300);
  if (IsSkipped()) return;
  const Picture p = RenderFrames(20);
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);

  // Not blank: most of the picture differs from the sky colour, and it has many colours.
  std::set<uint32_t> colours;
  int notSky = 0;
  for (int y = 0; y < p.height; y += 3)
    for (int x = 0; x < p.width; x += 3) {
      const uint8_t* c = p.At(x, y);
      colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
      if (std::abs(c[0] - 140) + std::abs(c[1] - 178) + std::abs(c[2] - 209) > 30) ++notSky;
    }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(notSky, (p.width / 3) * (p.height / 3) / 2);

  // The title (white letters on a dark panel at the top; the 1080-unit-wide canvas is drawn at
  // half a pixel per unit here) has ink: bright pixels among dark ones.
  int bright = 0, dark = 0;
  for (int y = 22; y < 70; ++y)
    for (int x = 30; x < 510; ++x) {
      const uint8_t* c = p.At(x, y);
      if (c[0] > 220 && c[1] > 220 && c[2] > 220) ++bright;
      if (c[0] < 90 && c[1] < 90 && c[2] < 90) ++dark;
    }
  EXPECT_GT(bright, 300) << "no letters in the title";
  EXPECT_GT(dark, 2000) << "no panel behind the title";

  const engine::RenderStats& s = session_->Stats();
  EXPECT_GT(s.meshInstances, 300);
  EXPECT_GT(s.uiQuads, 20);
}

// A flat fan built at run time (a ground marker), seen from straight above: drawn in its material's
// colour, and drawn again at its new size once it is rebuilt.
TEST_F(RenderSmoke, ARuntimeMeshIsDrawnAndRedrawnWhenRebuilt) {
  engine::MeshFilter* filter = nullptr;
  auto fan = [](float radius) {
    std::vector<engine::Vec3> v;
    std::vector<int> t;
    for (int i = 0; i <= 20; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 20.0f;
      v.emplace_back(std::cos(a) * radius, std::sin(a) * radius, 0.0f);
    }
    for (int k = 0; k < 20; ++k) t.insert(t.end(), {k + 1, k, 20});
    return std::make_pair(v, t);
  };
  OpenWith([&](Engine& e) {
    e.AddSystem<engine::RenderWorld>(e);
    engine::GameObject* cam = e.scene().CreateObject("Main Camera");
    cam->transform().SetPosition(engine::Vec3(0.0f, 10.0f, 0.0f));
    cam->transform().SetEulerAngles(engine::Vec3(90.0f, 0.0f, 0.0f));
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.3f, 0.3f, 0.3f, 1.0f};
    engine::GameObject* marker = e.scene().CreateObject("Marker");
    marker->transform().SetEulerAngles(engine::Vec3(90.0f, 0.0f, 0.0f));  // the x-y plane laid on the ground
    filter = marker->AddComponent<engine::MeshFilter>();
    auto [v, t] = fan(3.0f);
    filter->mesh.SetVertices(v);
    filter->mesh.SetTriangles(t);
    filter->mesh.RecalculateNormals();
    engine::Material red;
    red.color = {1.0f, 0.1f, 0.05f, 1.0f};
    red.unlit = true;
    red.castShadows = false;
    marker->AddComponent<engine::MeshRenderer>()->SetMaterial(red);
  });
  if (IsSkipped()) return;
  auto reddish = [](const uint8_t* c) { return c[0] > 150 && c[0] > 3 * c[1] && c[0] > 3 * c[2]; };
  // 10 units up with a 60-degree view: about 83 pixels per unit on the ground.
  Picture p = RenderFrames(3);
  EXPECT_TRUE(reddish(p.At(p.width / 2, p.height / 2)));
  EXPECT_TRUE(reddish(p.At(p.width / 2 + 166, p.height / 2)));   // 2 units out
  EXPECT_FALSE(reddish(p.At(p.width / 2 + 265, p.height / 2)));  // beyond the rim
  auto [v, t] = fan(1.0f);
  filter->mesh.Clear();
  filter->mesh.SetVertices(v);
  filter->mesh.SetTriangles(t);
  p = RenderFrames(2);
  EXPECT_TRUE(reddish(p.At(p.width / 2, p.height / 2)));
  EXPECT_FALSE(reddish(p.At(p.width / 2 + 166, p.height / 2)));
}

TEST_F(RenderSmoke, DrawCallsDoNotGrowWithTheCrowd) {
  Open(50);
  if (IsSkipped()) return;
  RenderFrames(3);
  const int few = session_->Stats().drawCalls;
  const int fewInstances = session_->Stats().meshInstances;
  TearDown();
  Open(1500);
  if (IsSkipped()) return;
  RenderFrames(3);
  const int many = session_->Stats().drawCalls;
  EXPECT_GT(session_->Stats().meshInstances, fewInstances * 3);
  EXPECT_LE(many, few + 2);
}

// Three see-through world canvases stacked in depth, listed near to far, and a screen canvas: one
// call draws all the world canvases, another the screen one, and where the three overlap the
// colour is theirs blended far to near, exactly as drawn one call per canvas.
TEST_F(RenderSmoke, WorldCanvasesDrawInOneCallAndBlendFarToNear) {
  OpenWith([](Engine& e) {
    e.AddSystem<engine::RenderWorld>(e);
    e.AddSystem<engine::UiSystem>(e);
    engine::GameObject* cam = e.scene().CreateObject("Main Camera");
    cam->transform().SetPosition(engine::Vec3(0.0f, 0.0f, -10.0f));  // looking along +z
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.2f, 0.2f, 0.2f, 1.0f};
    const struct {
      float x, z;
      engine::Color color;
    } bars[] = {
        {0.5f, -2.0f, {0, 0, 1, 0.5f}}, {0.0f, -1.0f, {0, 1, 0, 0.5f}}, {-0.5f, 0.0f, {1, 0, 0, 0.5f}}};
    for (const auto& b : bars) {
      engine::GameObject* go = e.scene().CreateObject("Bar");
      go->AddComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::WorldSpace;
      go->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 200});
      go->transform().SetPosition({b.x, 0.0f, b.z});
      go->transform().SetLocalScale(engine::Vec3(0.01f));
      engine::GameObject* fill = e.scene().BeginBuild("Fill");
      fill->AddComponent<engine::RectTransform>();  // fills the canvas
      fill->AddComponent<engine::Image>()->color = b.color;
      e.scene().EndBuild(*fill, &go->transform());
    }
    engine::GameObject* hud = e.scene().CreateObject("Hud");
    hud->AddComponent<engine::Canvas>();
    engine::GameObject* corner = e.scene().BeginBuild("Corner");
    auto* rt = corner->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta({100, 100});
    rt->SetAnchoredPosition({100, 100});
    corner->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
    e.scene().EndBuild(*corner, &hud->transform());
  });
  if (IsSkipped()) return;
  const Picture p = RenderFrames(3);
  EXPECT_EQ(session_->Stats().uiDrawCalls, 2);
  const uint8_t* bg = p.At(p.width / 2, 20);
  const uint8_t* c = p.At(p.width / 2, p.height / 2);
  // Straight alpha 0.5 each, red first, then green, then blue.
  const double want[3] = {bg[0] * 0.125 + 255 * 0.125, bg[1] * 0.125 + 255 * 0.25, bg[2] * 0.125 + 255 * 0.5};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], want[k], 3.0) << "channel " << k;
  // The screen canvas's corner (bottom-left, 100 units in: about 50 pixels) is on top, opaque.
  const uint8_t* w = p.At(50, p.height - 50);
  EXPECT_GT(w[0] + w[1] + w[2], 3 * 250);
}

// See-through flat sprites of every shape, at many depths, are drawn in one call; each keeps its
// shape: a square fills its corners, a disc its middle but not its corners, a ring its rim only.
TEST_F(RenderSmoke, SeeThroughSpritesOfEveryShapeDrawInOneCallAndKeepTheirShapes) {
  using Shape = engine::SpriteRenderer::Shape;
  const struct {
    Shape shape;
    bool middle, rim, corner;  // covered there
  } cases[] = {
      {Shape::Square, true, true, true}, {Shape::Disc, true, true, false}, {Shape::Ring, false, true, false}};
  for (const auto& c : cases) {
    OpenWith([&](Engine& e) {
      e.AddSystem<engine::RenderWorld>(e);
      engine::GameObject* cam = e.scene().CreateObject("Main Camera");
      cam->transform().SetPosition(engine::Vec3(0.0f, 0.0f, -10.0f));  // looking along +z
      cam->AddComponent<engine::Camera>()->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
      auto sprite = [&](Shape shape, engine::Vec3 at, float size) {
        engine::GameObject* go = e.scene().CreateObject("Sprite");
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->shape = shape;
        r->size = {size, size};
        r->color = {1.0f, 0.0f, 0.0f, 0.8f};
      };
      sprite(c.shape, engine::Vec3(0.0f), 4.0f);
      // Small ones of every shape along the top edge, near and far in turn.
      for (int i = 0; i < 12; ++i)
        sprite(static_cast<Shape>(i % 3),
               engine::Vec3(-3.0f + 0.5f * static_cast<float>(i), 4.5f, (i % 2) * 3.0f), 0.3f);
    });
    if (IsSkipped()) return;
    const Picture p = RenderFrames(3);
    EXPECT_EQ(session_->Stats().transparentDrawCalls, 1);
    // Pixels per unit at the big sprite's depth (60 degrees vertical field of view, 10 units away).
    const double perUnit = (p.height / 2.0) / (std::tan(3.14159265 / 6.0) * 10.0);
    auto red = [&](double x, double y) {
      const uint8_t* px =
          p.At(static_cast<int>(p.width / 2.0 + x * perUnit), static_cast<int>(p.height / 2.0 - y * perUnit));
      return px[0] > 150;
    };
    EXPECT_EQ(red(0.0, 0.0), c.middle) << "middle, shape " << static_cast<int>(c.shape);
    EXPECT_EQ(red(1.8, 0.0), c.rim) << "rim, shape " << static_cast<int>(c.shape);
    EXPECT_EQ(red(1.8, 1.8), c.corner) << "corner, shape " << static_cast<int>(c.shape);
    TearDown();
  }
}

TEST_F(RenderSmoke, ScreenshotIsAPngOfTheLastFrame) {
  Open(20);
  if (IsSkipped()) return;
  const Picture p = RenderFrames(2);
  const auto dir = std::filesystem::temp_directory_path() / ("ds_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  std::string error;
  ASSERT_TRUE(PlatformSession::WritePng(path, p.rgba, p.width, p.height, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(path), 10000u);
  EXPECT_FALSE(
      PlatformSession::WritePng((dir / "missing" / "x.png").string(), p.rgba, p.width, p.height, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// SDL's dummy video driver has no GL at all: the windowed run says so in one line and fails.
TEST(WindowedRun, WithoutAGlContextSaysSoInOneLineAndSuggestsHeadless) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::EngineOptions eo;
  eo.headless = false;
  eo.echoLog = false;
  Engine engine(eo);
  testing_support::LogCapture log(engine.log());
  PlatformOptions po;
  po.audio = false;
  po.maxFrames = 3;
  EXPECT_EQ(engine::RunWindowed(engine, po), 1);
  unsetenv("SDL_VIDEODRIVER");
  log.ExpectContains("run with --headless");
  int errors = 0;
  for (const auto& line : log.Lines()) errors += line.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);
}

// A run that ends from afterFrame (the app's level count) stops at once; the last frame it drew is
// the screenshot even though nobody knew in advance which one it would be.
TEST(WindowedRun, AfterFrameEndsTheRunWithItsLastFrameAsTheScreenshot) {
  engine::EngineOptions eo;
  eo.headless = false;
  eo.echoLog = false;
  Engine engine(eo);
  testing_support::LogCapture log(engine.log());
  engine::BuildDemoScene(engine);
  const auto path =
      std::filesystem::temp_directory_path() / ("ds-after-frame-" + std::to_string(getpid()) + ".png");
  PlatformOptions po;
  po.offscreen = true;
  po.audio = false;
  po.sdlInput = false;
  po.vsync = false;
  po.maxFrames = 100;
  po.screenshotPath = path.string();
  int calls = 0;
  po.afterFrame = [&](double frameMs) {
    EXPECT_GE(frameMs, 0.0);
    return ++calls < 3;
  };
  const int rc = engine::RunWindowed(engine, po);
  if (rc != 0 && log.Contains("No OpenGL window")) {
    log.ExpectContains("No OpenGL window");
    GTEST_SKIP() << "no OpenGL context can be created here at all";
  }
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(engine.time().FrameCount(), 3u);
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
}

}  // namespace
