/*
 * Builds a playable arena from code and supplies the components that keep it moving.
 * BuildDemoScene registers systems and models, creates the objects, and hands DemoHero and DemoHud
 * references to the parts they drive. After that each component works from its own update:
 * DemoHero turns the joystick's direction into movement and its Fire method sets off the bolt,
 * particles, shake, damage number and sound together, DemoWanderer walks a circle, and DemoHud
 * refreshes the figures and the health bar. Scene placement draws on the engine's one random
 * source in sequence, so adding or removing a draw changes what is placed after it.
 */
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
#include "engine/core/fx/CameraShake.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/Light.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Trail.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/render/Renderers.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/platform/RenderSystem.h"
#include "engine/platform/demo/DemoModels.h"

namespace engine {
namespace {

// The hero: moves with the on-screen joystick (which adds WASD / arrows / a controller's stick),
// faces where it goes, runs or idles, and fires lightning at the nearest grunt on the button.
class DemoHero : public Component {
 public:
  static constexpr const char* kTypeName = "DemoHero";
  float speed = 6.0f;
  // The hero's position is clamped to plus or minus this on x and z. BuildDemoScene passes one
  // unit less than the arena's half size, which stops the hero short of the wall.
  float arenaHalfSize = 30.0f;
  // Every reference from here to glow is looked up again at each use and skipped when it yields
  // null, so a hero with some of them unset still moves and fires.
  Ref<Joystick> joystick;
  Ref<MeshRenderer> body;
  Ref<LightningBolt> bolt;
  Ref<ParticleEmitter> muzzle;
  Ref<GameObject> impact;  // an emitter moved to the target on each shot
  Ref<ImpulseSource> shake;
  Ref<DamageNumbers> numbers;
  Ref<Light> glow;

  // Without any input back end (benchmarks, autoplay) the hero walks a figure of eight and fires
  // every 1.2 seconds, so the picture has everything moving.
  bool Autopilot() const { return engine().input().Backend() == nullptr; }

  // Order matters here: the direction is settled first, then an automatic shot may set
  // fireSeconds_, and only then is that timer counted down and read by the bolt, the light and the
  // pose.
  void OnUpdate() override {
    const float dt = engine().time().DeltaTime();
    Vec2 axis(0.0f);
    if (const Joystick* j = joystick.Get()) axis = j->Direction();
    if (Autopilot()) {
      clock_ += dt;
      // The second component runs at twice the rate of the first, which bends the path into an
      // eight. The unscaled vector is at most 1.25 long, so the factor 0.8 brings its peak to 1.0,
      // the same as a full stick.
      axis = Vec2(std::cos(clock_ * 0.6f), std::sin(clock_ * 1.2f)) * 0.8f;
      if (clock_ >= nextAutoShot_) {
        // Counted from the current clock and not from the previous due time, so one long frame
        // causes a single late shot and no burst of catching up.
        nextAutoShot_ = clock_ + 1.2f;
        Fire();
      }
    }
    Transform& t = transform();
    // Below this threshold neither position nor rotation is touched: the hero keeps its last
    // facing, and LookRotation is not given a direction of almost zero length.
    const bool moving = glm::length(axis) > 0.05f;
    if (moving) {
      // The axis length scales the speed, so half a deflection at speed 6 moves 3 units per
      // second. The axis's y becomes world z. Clamping x and z separately lets the hero slide
      // along a border instead of sticking to it.
      Vec3 p = t.Position() + Vec3(axis.x, 0.0f, axis.y) * speed * dt;
      p.x = glm::clamp(p.x, -arenaHalfSize, arenaHalfSize);
      p.z = glm::clamp(p.z, -arenaHalfSize, arenaHalfSize);
      t.SetPosition(p);
      // The turn is limited to 720 degrees per second: a half turn takes a quarter of a second, or
      // about 12 degrees per frame at 60 frames per second.
      t.SetRotation(RotateTowards(t.Rotation(), LookRotation(Vec3(axis.x, 0.0f, axis.y)), 720.0f * dt));
    }
    // Stopping at zero matters to the glow below, whose intensity would otherwise sink under its
    // resting 0.6. Right after a shot it is close to 0.6 + 3.0 = 3.6 and fades back in a straight
    // line.
    fireSeconds_ = std::max(0.0f, fireSeconds_ - dt);
    if (LightningBolt* b = bolt.Get()) b->SetOn(fireSeconds_ > 0.0f);
    if (Light* l = glow.Get()) l->SetIntensity(0.6f + 3.0f * fireSeconds_ / 0.3f);
    if (MeshRenderer* r = body.Get()) {
      // The attack pose covers the first half of the 0.3 seconds; the bolt stays lit for the
      // second half while the hero already runs or idles again.
      const PoseKind want =
          fireSeconds_ > 0.15f ? PoseKind::Attack : (moving ? PoseKind::Run : PoseKind::Idle);
      // The pose clock restarts only when the kind changes. Resetting it every frame would freeze
      // the animation at its start; as it stands, a shot fired while the attack pose is showing
      // lets that pose run on.
      if (r->pose.kind != want) r->pose = {want, 0.0f};
      r->pose.seconds += dt;
    }
  }

  // Called by the fire button's listener and by the autopilot. It picks a target, moves the impact
  // object there, and then points the bolt and the damage number at that object, so the move has
  // to come first. Each call restarts the 0.3 second shot.
  void Fire() {
    fireSeconds_ = 0.3f;
    // The nearest grunt within 15 units is the target; otherwise a point ahead.
    const Vec3 me = transform().Position();
    // Distances are compared squared, which saves the roots: the limit is 225, and a grunt exactly
    // 15 units away is not chosen because the test is strict.
    float best = 15.0f * 15.0f;
    GameObject* target = nullptr;
    if (RenderWorld* w = RenderWorld::Of(engine()))
      for (const MeshRenderer* r : w->MeshRenderers()) {
        // Targets are recognised by model name alone, so this string must match the name set in
        // GruntModel. If they differ, every shot goes to the point ahead.
        if (!r->model || r->model->name != "demo_grunt") continue;
        const float d = SqrDistance(r->gameObject().transform().Position(), me);
        if (d < best) {
          best = d;
          target = &r->gameObject();
        }
      }
    GameObject* hit = impact.Get();
    if (hit) {
      // The lift of 0.6 brings the impact from the ground to about the middle of a grunt, whose
      // body part is centred at 0.62. Without a target the impact lands 6 units in front of the
      // hero.
      hit->transform().SetPosition(
          (target ? target->transform().Position() : me + transform().Forward() * 6.0f) + Vec3(0, 0.6f, 0));
      if (ParticleEmitter* e = hit->GetComponent<ParticleEmitter>()) e->Play();
    }
    // The bolt ends on the impact object and not on the grunt, so its end stays where the shot
    // landed while the grunt walks on.
    if (LightningBolt* b = bolt.Get()) b->SetEndObject(hit);
    if (ParticleEmitter* m = muzzle.Get()) m->Play();
    if (ImpulseSource* s = shake.Get()) s->Emit(0.3f);
    if (DamageNumbers* n = numbers.Get(); n && hit) {
      // Counting from zero, shots 3, 7, 11 and so on are critical: one in four, showing 24 instead
      // of 12.
      const bool critical = shot_ % 4 == 3;
      n->Spawn(hit->transform().Position() + Vec3(0, 1.2f, 0), critical ? 24.0f : 12.0f, critical);
    }
    if (AudioSource* a = gameObject().GetComponent<AudioSource>()) {
      char name[32];
      // Cycles through three sounds: shots 0, 1 and 2 play pistol_shot_01, _02 and _03, and shot 3
      // starts again at _01.
      std::snprintf(name, sizeof name, "pistol_shot_%02d", shot_ % 3 + 1);
      a->PlayOneShot(std::string_view(name));
    }
    // Raised last, because both the critical test and the sound name above read the number of the
    // current shot.
    ++shot_;
  }

 private:
  // Seconds left of the current shot, from 0.3 down to 0; zero means no shot is showing.
  float fireSeconds_ = 0.0f;
  float clock_ = 0.0f;
  // The first automatic shot comes half a second in; later ones are set from the clock in
  // OnUpdate.
  float nextAutoShot_ = 0.5f;
  int shot_ = 0;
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

  // The position is worked out afresh from the phase, so rounding cannot make the circle drift.
  // The facing is the derivative of that position, flipped for a negative speed so the walker
  // looks where it goes: at phase 0 it stands at centre + (radius, 0, 0) and faces +z or, going
  // the other way, -z. At speed zero it stays put.
  void OnUpdate() override {
    const float dt = engine().time().DeltaTime();
    phase += angularSpeed * dt;
    const Vec3 p = centre + Vec3(std::cos(phase), 0.0f, std::sin(phase)) * radius;
    const Vec3 tangent =
        Vec3(-std::sin(phase), 0.0f, std::cos(phase)) * (angularSpeed >= 0.0f ? 1.0f : -1.0f);
    transform().SetPositionAndRotation(p, LookRotation(tangent));
    if (MeshRenderer* r = body.Get()) r->pose.seconds += dt;
  }
};

// Keeps the figures line and the hero's world-space health bar up to date.
class DemoHud : public Component {
 public:
  static constexpr const char* kTypeName = "DemoHud";
  Ref<Text> stats;
  Ref<GameObject> hero;
  Ref<GameObject> healthBar;  // a world canvas
  int models = 0;

  void OnUpdate() override {
    const float ms = engine().time().UnscaledDeltaTime() * 1000.0f;
    // The first frame seeds the average; afterwards each frame moves it 5 percent of the way. From
    // 16 ms, one frame of 36 ms raises it to 17, so a single hitch barely shows.
    smoothedMs_ = smoothedMs_ <= 0.0f ? ms : smoothedMs_ + (ms - smoothedMs_) * 0.05f;
    // The text changes on frames 1, 11, 21 and so on, which keeps it readable and avoids setting
    // it every frame. The smoothing above must stay ahead of this return to take in all frames.
    if (++frames_ % 10 != 1) return;
    const RenderSystem* rs = engine().GetSystem<RenderSystem>();
    char line[160];
    std::snprintf(line, sizeof line, "%.1f ms  <color=#9fe0ff>%d draws</color>  %d models", smoothedMs_,
                  rs ? rs->Stats().drawCalls : 0, models);
    if (Text* t = stats.Get()) t->SetText(line);
  }
  void OnLateUpdate() override {
    // The bar floats over the hero and faces the camera (a world canvas is seen from its -z side).
    GameObject* bar = healthBar.Get();
    GameObject* h = hero.Get();
    const Camera* cam = Camera::Main(engine());
    if (!bar || !h || !cam) return;
    // Copying the camera's rotation, instead of aiming the bar at the camera, keeps it parallel to
    // the screen wherever the hero stands. The bar is not a child of the hero, so it does not turn
    // along.
    bar->transform().SetPositionAndRotation(h->transform().Position() + Vec3(0, 2.7f, 0),
                                            cam->gameObject().transform().Rotation());
  }

 private:
  float smoothedMs_ = 0.0f;
  int frames_ = 0;
};

// With equal anchors, size is the element's own size. With anchors apart it is added to the
// stretch between them: {0, 0} to {1, 1} with size {0, 0} fills the parent, and a negative size
// leaves a margin.
GameObject* UiObject(Scene& scene, const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                     Vec2 position, Vec2 size) {
  GameObject* o = scene.CreateObject(name, parent);
  RectTransform* r = o->AddComponent<RectTransform>();
  r->SetAnchors(anchorMin, anchorMax);
  r->SetAnchoredPosition(position);
  r->SetSizeDelta(size);
  return o;
}

Image* AddImage(GameObject* o, const char* sprite, Color color) {
  Image* i = o->AddComponent<Image>();
  i->sprite = sprite;
  i->color = color;
  return i;
}

Text* AddText(GameObject* o, std::string_view text, float size, Color color, HorizontalAlign align) {
  Text* t = o->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->verticalAlignment = VerticalAlign::Middle;
  return t;
}

// The model name also becomes the object's name. Scale is uniform, and the turn is about the
// vertical axis only, so props stay upright.
GameObject* Prop(Scene& scene, const char* model, Vec3 position, float yawDegrees, float scale) {
  GameObject* o = scene.CreateObject(model);
  o->transform().SetPositionAndRotation(position, Euler(0.0f, yawDegrees, 0.0f));
  o->transform().SetLocalScale(Vec3(scale));
  o->AddComponent<MeshRenderer>()->SetModel(model);
  return o;
}

}  // namespace

// The RenderWorld and its models come first because the objects below refer to models by name. A
// crowd of zero gives an arena with only the hero.
void BuildDemoScene(Engine& engine, const DemoOptions& options) {
  RenderWorld& world = engine.AddSystem<RenderWorld>(engine);
  // The elements of a braced list are const, so the loop takes each by value; the move below then
  // empties that copy and not the list.
  for (ModelDesc m :
       {demo::HeroModel(), demo::GruntModel(), demo::TreeModel(), demo::RockModel(), demo::CrateModel()})
    world.AddModel(std::move(m));
  engine.AddSystem<AudioSystem>(engine);
  engine.AddSystem<UiSystem>(engine);
  Effects::Of(engine);
  Scene& scene = engine.scene();
  Random& random = engine.random();
  const float half = options.arenaHalfSize;

  // Post-processing, as the game sets it.
  scene.CreateObject("Post")->AddComponent<ColorAdjustments>()->postExposure = 0.2f;

  // Ground: a floor with lighter patches and a low border wall.
  {
    GameObject* ground = scene.CreateObject("Ground");
    ground->tag = "Ground";
    // For a half size of 30 the floor is 80 by 80, reaching 10 units beyond the arena on each side
    // and so past the border walls at 31.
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
      // Raised by 0.01 because a patch lying exactly in the floor's plane would flicker against
      // it.
      patch->transform().SetPositionAndRotation(Vec3(at.x, 0.01f, at.y),
                                                Euler(0.0f, random.Range(0.0f, 90.0f), 0.0f));
      patch->transform().SetLocalScale(Vec3(random.Range(3.0f, 7.0f), 1.0f, random.Range(3.0f, 7.0f)));
      MeshRenderer* r = patch->AddComponent<MeshRenderer>();
      r->SetModel("demo_floor");
      // Patches share the floor's model; this tint, above 1 in red and green, is what makes them
      // lighter.
      r->color = {1.12f, 1.1f, 0.95f, 1.0f};
      r->castShadows = false;
    }
    ModelDesc wall;
    wall.name = "demo_wall";
    ModelPart w;
    w.primitive = Primitive::Box;
    // Moving the box up by half its height puts its base at y 0, so the vertical scale of 1.2 on
    // each wall grows it upward from the ground.
    w.position = {0.0f, 0.5f, 0.0f};
    w.color = {0.5f, 0.44f, 0.38f, 1.0f};
    wall.parts.push_back(w);
    world.AddModel(wall);
    // Sides 0 and 1 run along x, sides 2 and 3 along z, and the odd one of each pair takes the
    // positive edge. With a half size of 30 the walls stand at 31 and are 63 long, reaching 31.5,
    // the outer face of the walls they meet, which closes the corners.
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
    // With a half size of 30 this gives -28 to 28 on each axis. A spot too near the centre is
    // dropped and not drawn again, so there may be fewer than 40 props.
    const Vec2 at = (Vec2(random.Value(), random.Value()) * 2.0f - 1.0f) * (half - 2.0f);
    if (glm::length(at) < 5.0f) continue;  // keep the start clear
    // A single draw picks the kind: half are trees, three in ten rocks and two in ten crates.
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
    // About 15 percent run, 80 percent walk and 5 percent stand idle. The random pose time below
    // keeps them from stepping in unison.
    const float kind = random.Value();
    r->pose.kind = kind < 0.15f ? PoseKind::Run : (kind < 0.95f ? PoseKind::Walk : PoseKind::Idle);
    r->pose.seconds = random.Range(0.0f, 2.0f);
    DemoWanderer* w = o->AddComponent<DemoWanderer>();
    // Centres stay 4 units inside the arena, and 4 is also the largest radius, so no circle leaves
    // it: 26 + 4 = 30.
    const Vec2 c = (Vec2(random.Value(), random.Value()) * 2.0f - 1.0f) * (half - 4.0f);
    w->centre = Vec3(c.x, 0.0f, c.y);
    w->radius = random.Range(1.5f, 4.0f);
    const float speed = r->pose.kind == PoseKind::Run ? 3.5f : (r->pose.kind == PoseKind::Walk ? 1.4f : 0.0f);
    // Dividing by the radius keeps the ground speed the same on every circle, in step with the
    // pose: a walker at 1.4 units per second on a radius of 2 turns 0.7 radians per second. The
    // second factor picks the direction by an even chance.
    w->angularSpeed = speed / w->radius * (random.Value() < 0.5f ? -1.0f : 1.0f);
    w->phase = random.Range(0.0f, 6.28f);
    w->body = r;
    w->OnUpdate();  // place it now (positions matter to the first frame's culling)
  }

  // Interface: a screen canvas with the title panel, the figures line, a hint, the fire button and
  // the floating joystick over the whole screen (behind the button).
  GameObject* canvasObject = scene.CreateObject("DemoCanvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  Transform* canvas = &canvasObject->transform();
  // Made before the other children of the canvas: it spans the whole screen, so it has to lie
  // behind the fire button.
  GameObject* stick = UiObject(scene, "Joystick", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Joystick* joystick = stick->AddComponent<Joystick>();
  // Half of the 260 unit ring below, so the handle's travel matches the picture.
  joystick->radius = 130.0f;
  GameObject* stickBack =
      UiObject(scene, "Background", &stick->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 260});
  AddImage(stickBack, "joystick_ring", {1, 1, 1, 0.35f});
  GameObject* stickHandle =
      UiObject(scene, "Handle", &stickBack->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
  AddImage(stickHandle, "joystick_knob", {1, 1, 1, 0.7f});
  joystick->background = stickBack->GetComponent<RectTransform>();
  joystick->handle = stickHandle->GetComponent<RectTransform>();

  GameObject* panel = UiObject(scene, "TitlePanel", canvas, {0, 1}, {1, 1}, {0, -150}, {-60, 220});
  AddImage(panel, "panel", {0.05f, 0.07f, 0.1f, 0.6f});
  GameObject* title = UiObject(scene, "Title", &panel->transform(), {0, 1}, {1, 1}, {0, -60}, {-40, 110});
  AddText(title, "<b>DROPSTRIKE</b> <color=#ffd54a>demo</color>", 80, {1, 1, 1, 1}, HorizontalAlign::Center);
  GameObject* figures = UiObject(scene, "Figures", &panel->transform(), {0, 0}, {1, 0}, {0, 55}, {-40, 80});
  // Starts empty; DemoHud writes the figures on its first update.
  Text* statsText = AddText(figures, "", 44, {0.85f, 0.9f, 0.95f, 1}, HorizontalAlign::Center);
  GameObject* hint = UiObject(scene, "Hint", canvas, {0, 0}, {0, 0}, {380, 80}, {700, 70});
  AddText(hint, "Drag, WASD or stick to move", 40, {1, 1, 1, 0.85f}, HorizontalAlign::Left);
  GameObject* fire = UiObject(scene, "FireButton", canvas, {1, 0}, {1, 0}, {-200, 260}, {280, 150});
  Image* fireImage = AddImage(fire, "button", {1.0f, 0.6f, 0.15f, 1.0f});
  Button* fireButton = fire->AddComponent<Button>();
  fireButton->targetGraphic = fireImage;
  GameObject* fireLabel = UiObject(scene, "Label", &fire->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddText(fireLabel, "FIRE", 64, {1, 1, 1, 1}, HorizontalAlign::Center)->bold = true;

  // The hero, its marker (a fan built at run time in x-y and laid flat), light, trail, gun effects
  // and sound source.
  GameObject* hero = scene.CreateObject("Player");
  hero->tag = "Player";
  DemoHero* heroComp = hero->AddComponent<DemoHero>();
  // For a half size of 30 the hero stops at 29, while the wall's inner face is at 30.5.
  heroComp->arenaHalfSize = half - 1.0f;
  heroComp->joystick = joystick;
  MeshRenderer* heroBody = hero->AddComponent<MeshRenderer>();
  heroBody->SetModel("demo_hero");
  heroBody->pose.kind = PoseKind::Idle;
  heroComp->body = heroBody;
  // Must sit on the hero itself: Fire looks the source up on its own object and not through a
  // reference.
  hero->AddComponent<AudioSource>()->volume = 0.8f;
  {
    GameObject* marker = scene.CreateObject("Marker", &hero->transform());
    // Just above the ground patches at 0.01, for the same reason they are lifted off the floor.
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
    // The centre goes in after the 28 rim points and so has index 28, which the triangles name as
    // kSegments.
    vertices.push_back(Vec3(0.0f));
    // The remainder closes the fan: for k = 27 the triangle is 0, 27, 28. The order of the three
    // indices decides which side is the front, and reversing it would turn the normals over.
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
  {
    GameObject* light = scene.CreateObject("Glow", &hero->transform());
    light->transform().SetLocalPosition(Vec3(0.0f, 1.6f, 0.6f));
    Light* l = light->AddComponent<Light>();
    l->color = {0.5f, 0.85f, 1.0f, 1.0f};
    l->range = 6.0f;
    // No intensity is set here because DemoHero writes it on every update.
    heroComp->glow = l;

    GameObject* trailObject = scene.CreateObject("Trail", &hero->transform());
    trailObject->transform().SetLocalPosition(Vec3(0.0f, 0.15f, -0.2f));
    Trail* trail = trailObject->AddComponent<Trail>();
    trail->time = 0.8f;
    trail->startWidth = 0.45f;
    trail->endWidth = 0.05f;
    trail->startColor = {0.5f, 0.9f, 1.0f, 0.6f};
    trail->endColor = {0.3f, 0.8f, 1.0f, 0.0f};

    GameObject* muzzle = scene.CreateObject("Muzzle", &hero->transform());
    muzzle->transform().SetLocalPosition(Vec3(0.45f, 1.0f, 0.75f));
    ParticleEmitter* flash = muzzle->AddComponent<ParticleEmitter>();
    // With no play on awake and no steady rate, the flash appears only when Fire calls Play, as
    // one burst of 18 particles.
    flash->playOnAwake = false;
    flash->duration = 0.1f;
    flash->burstCount = 18;
    flash->rateOverTime = 0.0f;
    flash->startLifetime = {0.15f, 0.35f};
    flash->startSpeed = {2.0f, 6.0f};
    flash->startSize = {0.15f, 0.35f};
    flash->startColor = {1.0f, 0.85f, 0.4f, 1.0f};
    flash->endColor = {1.0f, 0.4f, 0.1f, 0.0f};
    flash->shape = EmitterShape::Cone;
    // Particles already in the air stay in world space instead of being dragged along when the
    // hero moves or turns.
    flash->simulationSpace = SimulationSpace::World;
    flash->additive = true;
    heroComp->muzzle = flash;
    LightningBolt* bolt = muzzle->AddComponent<LightningBolt>();
    bolt->on = false;
    bolt->segments = 12;
    bolt->jitter = 0.5f;
    bolt->width = 0.09f;
    // The start is fixed to the muzzle and travels with the hero; Fire supplies the end.
    bolt->SetStartObject(muzzle);
    heroComp->bolt = bolt;
    heroComp->shake = muzzle->AddComponent<ImpulseSource>();
    heroComp->shake->shape = ImpulseShape::Recoil;

    // Not a child of the hero, so sparks and damage numbers stay at the point of impact while the
    // hero moves away.
    GameObject* impact = scene.CreateObject("Impact");
    ParticleEmitter* sparks = impact->AddComponent<ParticleEmitter>();
    sparks->playOnAwake = false;
    sparks->duration = 0.1f;
    sparks->burstCount = 36;
    sparks->rateOverTime = 0.0f;
    // Leaves room for two full bursts of 36 at once, as when shots follow each other quickly.
    sparks->maxParticles = 80;
    sparks->startLifetime = {0.3f, 0.7f};
    sparks->startSpeed = {2.0f, 7.0f};
    sparks->startSize = {0.15f, 0.3f};
    sparks->startColor = {0.7f, 0.9f, 1.0f, 1.0f};
    sparks->endColor = {0.3f, 0.5f, 1.0f, 0.0f};
    sparks->gravity = 9.0f;
    sparks->shape = EmitterShape::Hemisphere;
    sparks->simulationSpace = SimulationSpace::World;
    sparks->additive = true;
    heroComp->impact = impact;
    DamageNumbers* numbers = impact->AddComponent<DamageNumbers>();
    numbers->scale = 0.6f;
    numbers->criticalScale = 0.9f;
    heroComp->numbers = numbers;
  }
  // The listener holds a Ref and not a bare pointer, so a press after the hero is gone does
  // nothing.
  fireButton->onClick.AddListener([h = Ref<DemoHero>(heroComp)] {
    if (DemoHero* d = h.Get()) d->Fire();
  });

  // A health bar over the hero: a world-space canvas 160 x 28 canvas units, 100 per world unit.
  GameObject* bar = scene.CreateObject("HealthBar");
  RectTransform* barRect = bar->AddComponent<RectTransform>();
  barRect->SetSizeDelta({160, 28});
  bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  // After the canvas: a canvas added as a screen canvas takes the screen's pose at once.
  bar->transform().SetLocalScale(Vec3(0.01f));
  AddImage(UiObject(scene, "Back", &bar->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "bar",
           {0.1f, 0.1f, 0.12f, 0.8f});
  // The size of -8 leaves a border of 4 units of the back plate showing on each side.
  Image* fill = AddImage(UiObject(scene, "Fill", &bar->transform(), {0, 0}, {1, 1}, {0, 0}, {-8, -8}),
                         "bar_fill", {0.35f, 0.9f, 0.4f, 1.0f});
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(0.75f);

  // Camera, its rig and its shake.
  GameObject* cam = scene.CreateObject("Main Camera");
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 50.0f;
  camera->backgroundColor = {0.55f, 0.7f, 0.82f, 1.0f};
  cam->AddComponent<ImpulseListener>();
  GameObject* playCam = scene.CreateObject("PlayCam");
  VirtualCamera* v = playCam->AddComponent<VirtualCamera>();
  v->follow = hero;
  v->lookAt = hero;
  // 16 up and 10 back from the hero gives a view about 58 degrees below the horizontal.
  v->followOffset = {0.0f, 16.0f, -10.0f};
  v->priority = 10;

  DemoHud* hud = scene.CreateObject("DemoHud")->AddComponent<DemoHud>();
  hud->stats = statsText;
  hud->hero = hero;
  hud->healthBar = bar;
  // The crowd plus the hero; props and ground are not counted.
  hud->models = options.crowd + 1;
}

}  // namespace engine
