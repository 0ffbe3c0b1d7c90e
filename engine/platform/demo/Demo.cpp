#include "engine/platform/demo/Demo.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/AudioSystem.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/render/Renderers.h"
#include "engine/platform/RenderHook.h"
#include "engine/platform/RenderSystem.h"
#include "engine/platform/demo/DemoModels.h"
#include "engine/platform/render/RenderList.h"

namespace engine {
namespace {

constexpr float kCanvasWidth = 1080.0f;  // the interface's reference width; height follows the screen

class DemoHud;

// The hero: moves with the floating joystick (or WASD / stick), faces where it goes, runs or idles.
class DemoHero : public Component {
 public:
  static constexpr const char* kTypeName = "DemoHero";
  float speed = 6.0f;
  float arenaHalfSize = 30.0f;
  Ref<DemoHud> hud;
  Ref<MeshRenderer> body;

  Vec2 Axis() const { return axis_; }
  bool Moving() const { return glm::length(axis_) > 0.05f; }
  void Fire();
  float FireGlow() const { return fireSeconds_; }
  const Vec3& LightningTarget() const { return target_; }

  void OnUpdate() override;

 private:
  Vec2 axis_{0.0f};
  bool dragging_ = false;
  Vec2 origin_{0.0f};
  float fireSeconds_ = 0.0f;
  float attackSeconds_ = 0.0f;
  int shot_ = 0;
  Vec3 target_{0.0f};
  friend class DemoHud;
};

// A crowd member walking a circle of its own.
class DemoWanderer : public Component {
 public:
  static constexpr const char* kTypeName = "DemoWanderer";
  Vec3 centre{0.0f};
  float radius = 3.0f;
  float angularSpeed = 0.5f;  // radians per second; the sign sets the direction
  float phase = 0.0f;
  Ref<MeshRenderer> body;

  void OnUpdate() override {
    phase += angularSpeed * engine().time().DeltaTime();
    const Vec3 p = centre + Vec3(std::cos(phase), 0.0f, std::sin(phase)) * radius;
    const Vec3 tangent =
        Vec3(-std::sin(phase), 0.0f, std::cos(phase)) * (angularSpeed >= 0.0f ? 1.0f : -1.0f);
    transform().SetPositionAndRotation(p, LookRotation(tangent));
    if (MeshRenderer* r = body.Get()) r->pose.seconds += engine().time().DeltaTime();
  }
};

// The interface, sparks, trail and lightning of the demo, drawn straight into the RenderList
// (the UI widgets take this over once they draw themselves).
class DemoHud : public RenderHook {
 public:
  static constexpr const char* kTypeName = "DemoHud";
  Ref<DemoHero> hero;
  int crowd = 0;

  // The fire button in canvas units (bottom right).
  bool ButtonContains(Vec2 canvas) const {
    return canvas.x >= buttonMin_.x && canvas.x <= buttonMax_.x && canvas.y >= buttonMin_.y &&
           canvas.y <= buttonMax_.y;
  }
  Vec2 ToCanvas(Vec2 pixels) const {
    const Vec2 screen = glm::max(engine().input().ScreenSize(), Vec2(1.0f));
    return pixels * (kCanvasWidth / screen.x);
  }
  float CanvasHeight() const {
    const Vec2 screen = glm::max(engine().input().ScreenSize(), Vec2(1.0f));
    return kCanvasWidth * screen.y / screen.x;
  }

  void Burst(Vec3 at, int count) {
    for (int i = 0; i < count; ++i) {
      Spark& s = sparks_[nextSpark_];
      nextSpark_ = (nextSpark_ + 1) % sparks_.size();
      s.position = at;
      s.velocity = engine().random().OnUnitSphere() * engine().random().Range(2.0f, 6.0f) + Vec3(0, 3, 0);
      s.life = s.maxLife = engine().random().Range(0.3f, 0.7f);
    }
  }

  void OnUpdate() override {
    const float dt = engine().time().DeltaTime();
    const float udt = engine().time().UnscaledDeltaTime();
    smoothedMs_ = smoothedMs_ <= 0.0f ? udt * 1000.0f : smoothedMs_ + (udt * 1000.0f - smoothedMs_) * 0.05f;
    const Input& in = engine().input();
    const Vec2 canvas = ToCanvas(in.PointerPosition());
    // A click is down and up inside the button.
    if (in.PointerDown() && ButtonContains(canvas)) pressedInside_ = true;
    if (in.PointerUp()) {
      if (pressedInside_ && ButtonContains(canvas))
        if (DemoHero* h = hero.Get()) h->Fire();
      pressedInside_ = false;
    }
    for (Spark& s : sparks_) {
      if (s.life <= 0.0f) continue;
      s.life -= dt;
      s.velocity.y -= 9.8f * dt;
      s.position += s.velocity * dt;
      if (s.position.y < 0.05f) {
        s.position.y = 0.05f;
        s.velocity *= Vec3(0.5f, -0.3f, 0.5f);
      }
    }
    if (DemoHero* h = hero.Get()) {
      trailClock_ += dt;
      if (trailClock_ >= 0.04f) {
        trailClock_ = 0.0f;
        trail_[trailHead_] = h->transform().Position() + Vec3(0, 0.15f, 0);
        trailHead_ = (trailHead_ + 1) % trail_.size();
        trailCount_ = std::min(trailCount_ + 1, trail_.size());
      }
    }
  }

  void Draw(RenderList& list, Vec2 screen) override {
    DemoHero* h = hero.Get();
    // Sparks.
    for (const Spark& s : sparks_) {
      if (s.life <= 0.0f) continue;
      const float k = s.life / s.maxLife;
      list.billboards.push_back({s.position,
                                 0.25f + 0.2f * k,
                                 {1.0f, 0.55f + 0.4f * k, 0.15f, k},
                                 0.0f,
                                 BillboardShape::SoftDisc,
                                 true});
    }
    // Trail: oldest to newest, fading in.
    if (trailCount_ >= 2) {
      LineDraw& line = list.BeginLine(0.35f, {0.3f, 0.8f, 1.0f, 0.0f});
      line.endColor = {0.5f, 0.9f, 1.0f, 0.6f};
      for (size_t i = 0; i < trailCount_; ++i)
        list.AddLinePoint(trail_[(trailHead_ + trail_.size() - trailCount_ + i) % trail_.size()]);
    }
    // Lightning from the gun to the target while the shot glows: a jagged line, new every frame.
    if (h && h->FireGlow() > 0.0f) {
      const Vec3 from = h->transform().TransformPoint(Vec3(0.45f, 1.0f, 0.7f));
      const Vec3 to = h->LightningTarget() + Vec3(0, 0.6f, 0);
      for (int bolt = 0; bolt < 2; ++bolt) {
        LineDraw& line = list.BeginLine(bolt ? 0.06f : 0.16f, {0.6f, 0.85f, 1.0f, bolt ? 1.0f : 0.5f});
        line.additive = true;
        constexpr int kSegments = 10;
        for (int i = 0; i <= kSegments; ++i) {
          const float t = static_cast<float>(i) / kSegments;
          Vec3 p = glm::mix(from, to, t);
          if (i > 0 && i < kSegments) p += engine().random().InsideUnitSphere() * 0.45f;
          list.AddLinePoint(p);
        }
      }
      list.billboards.push_back({from, 0.9f, {0.7f, 0.9f, 1.0f, 0.9f}, 0.0f, BillboardShape::SoftDisc, true});
    }

    // A health bar over the hero on a world canvas that faces the camera.
    if (h) {
      const Quat camRot = list.camera.rotation;
      const Mat4 world = glm::translate(Mat4(1.0f), h->transform().Position() + Vec3(0, 2.7f, 0)) *
                         glm::mat4_cast(camRot) * glm::scale(Mat4(1.0f), Vec3(0.01f, -0.01f, 0.01f)) *
                         glm::translate(Mat4(1.0f), Vec3(-80.0f, -14.0f, 0.0f));
      list.BeginWorldCanvas(world);
      list.UiRect({0, 0}, {160, 28}, {0.1f, 0.1f, 0.12f, 0.8f}, 14);
      UiItem& fill = list.UiRect({4, 4}, {156, 24}, {0.35f, 0.9f, 0.4f, 1.0f}, 10);
      fill.fill = UiFill::Horizontal;
      fill.fillAmount = 0.75f;
    }

    // Screen interface.
    const float height = kCanvasWidth * screen.y / std::max(screen.x, 1.0f);
    list.BeginScreenCanvas({kCanvasWidth, height});
    list.UiRect({30, 30}, {1050, 250}, {0.05f, 0.07f, 0.1f, 0.55f}, 36);
    UiItem& title = list.UiText({60, 44}, {1020, 140}, "<b>DROPSTRIKE</b> <color=#ffd54a>demo</color>", 80,
                                {1, 1, 1, 1}, TextAlign::Center);
    title.valign = TextVAlign::Middle;
    char stats[160];
    const RenderSystem* rs = engine().GetSystem<RenderSystem>();
    std::snprintf(stats, sizeof stats, "%.1f ms  <color=#9fe0ff>%d draws</color>  %d models", smoothedMs_,
                  rs ? rs->Stats().drawCalls : 0, crowd + 1);
    UiItem& line = list.UiText({60, 150}, {1020, 230}, stats, 46, {0.85f, 0.9f, 0.95f, 1}, TextAlign::Center);
    line.valign = TextVAlign::Middle;
    list.UiText({40, height - 110}, {700, height - 40}, "Drag, WASD or stick to move", 40, {1, 1, 1, 0.85f});

    // The fire button with a radial ring that refills after a shot.
    buttonMin_ = {kCanvasWidth - 330, height - 330};
    buttonMax_ = {kCanvasWidth - 50, height - 180};
    const bool held = pressedInside_ && engine().input().PointerHeld();
    list.UiRect(buttonMin_ + Vec2(0, 10), buttonMax_ + Vec2(0, 10), {0, 0, 0, 0.3f}, 40);
    list.UiRect(buttonMin_, buttonMax_, held ? Color(0.9f, 0.45f, 0.1f, 1) : Color(1.0f, 0.6f, 0.15f, 1), 40);
    UiItem& label = list.UiText(buttonMin_, buttonMax_, "FIRE", 64, {1, 1, 1, 1}, TextAlign::Center);
    label.valign = TextVAlign::Middle;
    label.bold = true;
    if (h) {
      UiItem& ring = list.UiRect({kCanvasWidth - 420, height - 310}, {kCanvasWidth - 350, height - 240},
                                 {1, 1, 1, 0.9f}, 35);
      ring.outline = 10;
      ring.fill = UiFill::Radial;
      ring.fillAmount = 1.0f - std::min(1.0f, h->FireGlow() / 0.3f);
    }

    // The floating joystick while dragging.
    if (h && h->dragging_) {
      const Vec2 o = ToCanvas(h->origin_);
      constexpr float kRadius = 130.0f;
      list.UiRect(o - Vec2(kRadius), o + Vec2(kRadius), {1, 1, 1, 0.18f}, kRadius).outline = 8;
      const Vec2 knob = o + Vec2(h->axis_.x, -h->axis_.y) * kRadius;
      list.UiRect(knob - Vec2(55), knob + Vec2(55), {1, 1, 1, 0.6f}, 55);
    }
  }

 private:
  struct Spark {
    Vec3 position{0.0f}, velocity{0.0f};
    float life = 0.0f, maxLife = 1.0f;
  };
  std::array<Spark, 256> sparks_{};
  size_t nextSpark_ = 0;
  std::array<Vec3, 28> trail_{};
  size_t trailHead_ = 0, trailCount_ = 0;
  float trailClock_ = 0.0f;
  float smoothedMs_ = 0.0f;
  bool pressedInside_ = false;
  Vec2 buttonMin_{0.0f}, buttonMax_{0.0f};
};

void DemoHero::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  const Input& in = engine().input();
  DemoHud* h = hud.Get();
  // The floating joystick: a press outside the button sets its centre; dragging 130 canvas
  // units is full deflection.
  if (in.PointerDown()) {
    const bool onButton = h && h->ButtonContains(h->ToCanvas(in.PointerPosition()));
    dragging_ = !onButton && glm::length(in.MoveAxis()) < 1e-6f;
    origin_ = in.PointerPosition();
  }
  if (!in.PointerHeld()) dragging_ = false;
  Vec2 axis = in.MoveAxis();
  if (dragging_ && h) {
    const Vec2 d = (h->ToCanvas(in.PointerPosition()) - h->ToCanvas(origin_)) / 130.0f;
    axis += Vec2(d.x, -d.y);
  }
  if (glm::length(axis) > 1.0f) axis = glm::normalize(axis);
  axis_ = axis;

  Transform& t = transform();
  if (Moving()) {
    Vec3 p = t.Position() + Vec3(axis.x, 0.0f, axis.y) * speed * dt;
    p.x = glm::clamp(p.x, -arenaHalfSize, arenaHalfSize);
    p.z = glm::clamp(p.z, -arenaHalfSize, arenaHalfSize);
    t.SetPosition(p);
    t.SetRotation(RotateTowards(t.Rotation(), LookRotation(Vec3(axis.x, 0.0f, axis.y)), 720.0f * dt));
  }
  fireSeconds_ = std::max(0.0f, fireSeconds_ - dt);
  attackSeconds_ = std::max(0.0f, attackSeconds_ - dt);
  if (MeshRenderer* r = body.Get()) {
    const PoseKind want =
        attackSeconds_ > 0.0f ? PoseKind::Attack : (Moving() ? PoseKind::Run : PoseKind::Idle);
    if (r->pose.kind != want) r->pose = {want, 0.0f};
    r->pose.seconds += dt;
  }
}

void DemoHero::Fire() {
  fireSeconds_ = 0.3f;
  attackSeconds_ = 0.45f;
  // The nearest crowd member is the lightning's target.
  const Vec3 me = transform().Position();
  float best = 1e30f;
  target_ = me + transform().Forward() * 6.0f;
  if (RenderWorld* w = RenderWorld::Of(engine()))
    for (const MeshRenderer* r : w->MeshRenderers()) {
      if (!r->model || r->model->name != "demo_grunt") continue;
      const Vec3 p = r->gameObject().transform().Position();
      const float d = SqrDistance(p, me);
      if (d < best && d < 15.0f * 15.0f) {
        best = d;
        target_ = p;
      }
    }
  if (AudioSource* a = gameObject().GetComponent<AudioSource>()) {
    char name[32];
    std::snprintf(name, sizeof name, "pistol_shot_%02d", shot_ % 3 + 1);
    a->PlayOneShot(name);
  }
  ++shot_;
  if (DemoHud* h = hud.Get()) {
    h->Burst(transform().TransformPoint(Vec3(0.45f, 1.0f, 0.7f)), 24);
    h->Burst(target_ + Vec3(0, 0.5f, 0), 30);
  }
}

GameObject* Prop(Scene& scene, const char* model, Vec3 position, float yawDegrees, float scale) {
  GameObject* o = scene.CreateObject(model);
  o->transform().SetPositionAndRotation(position, Euler(0.0f, yawDegrees, 0.0f));
  o->transform().SetLocalScale(Vec3(scale));
  o->AddComponent<MeshRenderer>()->SetModel(model);
  return o;
}

}  // namespace

void BuildDemoScene(Engine& engine, const DemoOptions& options) {
  RenderWorld& world = RenderWorld::AddTo(engine);
  for (ModelDesc m :
       {demo::HeroModel(), demo::GruntModel(), demo::TreeModel(), demo::RockModel(), demo::CrateModel()})
    world.AddModel(std::move(m));
  AudioSystem::AddTo(engine);
  Scene& scene = engine.scene();
  Random& random = engine.random();
  const float half = options.arenaHalfSize;

  // Post-processing, as the game sets it.
  scene.CreateObject("Post")->AddComponent<ColorAdjustments>()->postExposure = 0.2f;

  // Ground: a floor with lighter patches and a low border wall.
  {
    GameObject* ground = scene.CreateObject("Ground");
    ground->tag = "Ground";
    ground->transform().SetLocalScale(Vec3(2.0f * half + 20.0f, 1.0f, 2.0f * half + 20.0f));
    // The plane primitive stands in for a model: a one-part model built here.
    ModelDesc floor;
    floor.name = "demo_floor";
    ModelPart p;
    p.primitive = Primitive::Plane;
    p.color = {0.42f, 0.6f, 0.34f, 1.0f};
    floor.parts.push_back(p);
    world.AddModel(floor);
    ground->AddComponent<MeshRenderer>()->SetModel("demo_floor");
    for (int i = 0; i < 14; ++i) {
      GameObject* patch = scene.CreateObject("Patch");
      const Vec2 at = random.InsideUnitCircle() * half;
      patch->transform().SetPositionAndRotation(Vec3(at.x, 0.01f, at.y),
                                                Euler(0.0f, random.Range(0.0f, 90.0f), 0.0f));
      patch->transform().SetLocalScale(Vec3(random.Range(3.0f, 7.0f), 1.0f, random.Range(3.0f, 7.0f)));
      MeshRenderer* r = patch->AddComponent<MeshRenderer>();
      r->SetModel("demo_floor");
      r->color = {1.12f, 1.1f, 0.95f, 1.0f};
      r->castShadows = false;
    }
    ModelDesc wall;
    wall.name = "demo_wall";
    ModelPart w;
    w.primitive = Primitive::Box;
    w.position = {0.0f, 0.5f, 0.0f};
    w.color = {0.5f, 0.44f, 0.38f, 1.0f};
    wall.parts.push_back(w);
    world.AddModel(wall);
    for (int side = 0; side < 4; ++side) {
      GameObject* o = scene.CreateObject("Wall");
      const float along = side < 2 ? 1.0f : 0.0f;
      const float sign = side % 2 ? 1.0f : -1.0f;
      o->transform().SetPosition(along > 0 ? Vec3(0, 0, sign * (half + 1)) : Vec3(sign * (half + 1), 0, 0));
      o->transform().SetLocalScale(along > 0 ? Vec3(2 * half + 3, 1.2f, 1) : Vec3(1, 1.2f, 2 * half + 3));
      o->AddComponent<MeshRenderer>()->SetModel("demo_wall");
    }
  }

  // Props.
  for (int i = 0; i < 40; ++i) {
    const Vec2 at = (Vec2(random.Value(), random.Value()) * 2.0f - 1.0f) * (half - 2.0f);
    if (glm::length(at) < 5.0f) continue;  // keep the start clear
    const float r = random.Value();
    Prop(scene, r < 0.5f ? "demo_tree" : (r < 0.8f ? "demo_rock" : "demo_crate"), Vec3(at.x, 0, at.y),
         random.Range(0.0f, 360.0f), random.Range(0.8f, 1.3f));
  }

  // The crowd: walking circles all over the arena.
  for (int i = 0; i < options.crowd; ++i) {
    GameObject* o = scene.CreateObject("Grunt");
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->SetModel("demo_grunt");
    const float tint = random.Range(0.85f, 1.15f);
    r->color = {tint, random.Range(0.8f, 1.2f), 1.0f, 1.0f};
    const float kind = random.Value();
    r->pose.kind = kind < 0.15f ? PoseKind::Run : (kind < 0.95f ? PoseKind::Walk : PoseKind::Idle);
    r->pose.seconds = random.Range(0.0f, 2.0f);
    DemoWanderer* w = o->AddComponent<DemoWanderer>();
    const Vec2 c = (Vec2(random.Value(), random.Value()) * 2.0f - 1.0f) * (half - 4.0f);
    w->centre = Vec3(c.x, 0.0f, c.y);
    w->radius = random.Range(1.5f, 4.0f);
    const float speed = r->pose.kind == PoseKind::Run ? 3.5f : (r->pose.kind == PoseKind::Walk ? 1.4f : 0.0f);
    w->angularSpeed = speed / w->radius * (random.Value() < 0.5f ? -1.0f : 1.0f);
    w->phase = random.Range(0.0f, 6.28f);
    w->body = r;
    w->OnUpdate();  // place it now (positions matter to the first frame's culling)
  }

  // The hero, its marker (a fan built at run time in x-y and laid flat) and its sound source.
  GameObject* hero = scene.CreateObject("Player");
  hero->tag = "Player";
  DemoHero* heroComp = hero->AddComponent<DemoHero>();
  heroComp->arenaHalfSize = half - 1.0f;
  MeshRenderer* heroBody = hero->AddComponent<MeshRenderer>();
  heroBody->SetModel("demo_hero");
  heroBody->pose.kind = PoseKind::Idle;
  heroComp->body = heroBody;
  hero->AddComponent<AudioSource>()->volume = 0.8f;
  {
    GameObject* marker = scene.CreateObject("Marker", &hero->transform());
    marker->transform().SetLocalPosition(Vec3(0.0f, 0.03f, 0.0f));
    marker->transform().SetLocalRotation(Euler(90.0f, 0.0f, 0.0f));
    Mesh& mesh = marker->AddComponent<MeshFilter>()->mesh;
    constexpr int kSegments = 28;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    for (int k = 0; k < kSegments; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / kSegments;
      vertices.push_back(Vec3(std::cos(a), std::sin(a), 0.0f) * 1.1f);
    }
    vertices.push_back(Vec3(0.0f));
    for (int k = 0; k < kSegments; ++k)
      triangles.insert(triangles.end(), {(k + 1) % kSegments, k, kSegments});
    mesh.SetVertices(vertices);
    mesh.SetTriangles(triangles);
    mesh.RecalculateNormals();
    MeshRenderer* r = marker->AddComponent<MeshRenderer>();
    r->color = {0.2f, 0.8f, 1.0f, 0.35f};
    r->transparent = true;
    r->unlit = true;
    r->castShadows = false;
  }

  // Camera and its rig.
  GameObject* cam = scene.CreateObject("Main Camera");
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 50.0f;
  camera->backgroundColor = {0.55f, 0.7f, 0.82f, 1.0f};
  GameObject* playCam = scene.CreateObject("PlayCam");
  VirtualCamera* v = playCam->AddComponent<VirtualCamera>();
  v->follow = hero;
  v->lookAt = hero;
  v->followOffset = {0.0f, 16.0f, -10.0f};
  v->priority = 10;

  // Interface.
  GameObject* ui = scene.CreateObject("DemoHud");
  DemoHud* hud = ui->AddComponent<DemoHud>();
  hud->hero = heroComp;
  hud->crowd = options.crowd;
  heroComp->hud = hud;
}

}  // namespace engine
