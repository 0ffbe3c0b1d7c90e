#pragma once
// A small interface built in code: an engine with scripted pointer input and a UI system, and
// helpers to add canvases and rectangles.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Slider.h"
#include "engine/core/ui/Text.h"
#include "engine/core/ui/UiSystem.h"
#include "tests/support/LogCapture.h"

namespace ui_test {

using namespace engine;

// What the scripted back end reports each frame; tests change it between steps.
struct PointerState {
  bool pressed = false;
  Vec2 position{0.0f};
  Vec2 screen{1080.0f, 1920.0f};
  Vec2 move{0.0f};
  bool quickTap = false;  // next frame: down and up within the frame
  bool submit = false;    // next frame: Enter / the A button went down
};

inline EngineOptions QuietOptions() {
  EngineOptions o;
  o.echoLog = false;
  return o;
}

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    engine.input().SetBackend(std::make_unique<ScriptedInput>([this](uint64_t, InputFrame& f) {
      f.pointerPressed = pointer.pressed;
      f.pointerPosition = pointer.position;
      f.screenSize = pointer.screen;
      f.moveAxis = pointer.move;
      f.submitWentDown = pointer.submit;
      pointer.submit = false;
      if (pointer.quickTap) {
        f.pointerWentDown = f.pointerWentUp = true;
        pointer.quickTap = false;
      }
    }));
    ui = &engine.AddSystem<UiSystem>(engine);
  }

  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* go = scene.CreateObject(name);
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return go;
  }

  // A rectangle under `parent` (anchors, pivot, anchored position, size delta in canvas units).
  GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                       Vec2 size, Vec2 pivot = Vec2(0.5f)) {
    GameObject* go = scene.BeginBuild(name);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    scene.EndBuild(*go, &parent->transform());
    return go;
  }
  // A rectangle of `size` whose centre sits at `center` (canvas units from the parent's centre).
  GameObject* MakeBox(GameObject* parent, const std::string& name, Vec2 center, Vec2 size) {
    return MakeRect(parent, name, Vec2(0.5f), Vec2(0.5f), center, size);
  }

  void Press(Vec2 p) {
    pointer.position = p;
    pointer.pressed = true;
    engine.Step();
  }
  void MoveTo(Vec2 p) {
    pointer.position = p;
    engine.Step();
  }
  void Release() {
    pointer.pressed = false;
    engine.Step();
  }
  void Tap(Vec2 p) {
    Press(p);
    Release();
  }

  // The draw item a game object produced this frame, or null.
  const UiDrawItem* ItemOf(const GameObject* go, UiDrawKind kind) const {
    for (const UiDrawItem& item : ui->DrawList().items) {
      if (item.source == go->GetHandle() && item.kind == kind) return &item;
    }
    return nullptr;
  }

  Engine engine{QuietOptions()};
  Scene& scene = engine.scene();
  testing_support::LogCapture log{engine.log()};
  PointerState pointer;
  UiSystem* ui = nullptr;
};

}  // namespace ui_test
