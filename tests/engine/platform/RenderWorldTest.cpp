// The GL-free side of rendering: primitives' winding, view volumes, the camera rig, posed models,
// runtime meshes, and how renderers and shared particle bursts reach the list the renderer draws.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Frustum.h"
#include "engine/core/render/Model.h"
#include "engine/core/render/Primitives.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/render/Renderers.h"
#include "engine/platform/RenderSystem.h"
#include "engine/platform/render/RenderList.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace engine;

// Winding is checked by geometry: cross(b - a, c - a) has to point the same way as the triangle's
// vertex normals, so swapping two indices in one triangle is enough to fail. The cast from a
// counter needs the enum values to run from 0 to kPrimitiveCount - 1 without gaps.
TEST(Primitives, EveryTriangleFacesOutwardByTheWorldsWindingRule) {
  for (int k = 0; k < kPrimitiveCount; ++k) {
    const Primitive p = static_cast<Primitive>(k);
    const MeshData m = BuildPrimitive(p);
    ASSERT_FALSE(m.indices.empty()) << PrimitiveName(p);
    const float r = PrimitiveBoundingRadius(p);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const auto& a = m.vertices[m.indices[t]];
      const auto& b = m.vertices[m.indices[t + 1]];
      const auto& c = m.vertices[m.indices[t + 2]];
      const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      // The cross product's length is twice the triangle's area, so a collapsed triangle gives
      // almost zero and could not pass the strict comparison below whatever its winding.
      if (glm::length(face) < 1e-7f) continue;  // the poles' slivers
      EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f)
          << PrimitiveName(p) << " triangle " << t / 3;
      // Outward: away from the centre for closed shapes (the flat ones have both sides).
      if (p != Primitive::Plane && p != Primitive::Ring && p != Primitive::Hemisphere) {
        // The centroid stands for the direction away from the centre, which works because these
        // shapes are built around the origin. The small negative limit leaves room for rounding.
        EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f), -1e-6f) << PrimitiveName(p);
      }
    }
    // Anything that culls by this radius would drop a visible shape if a vertex stuck out beyond
    // it.
    for (const auto& v : m.vertices) EXPECT_LE(glm::length(v.position), r + 1e-4f) << PrimitiveName(p);
    EXPECT_EQ(PrimitiveFromName(PrimitiveName(p)), p);
  }
  EXPECT_FALSE(PrimitiveFromName("teapot").has_value());
}

// With a 60 degree field and aspect 1, the view at depth 10 reaches 10 * tan(30°), about 5.77, to
// each side. That is why 5 counts as inside and 9 as outside, while 0.5 and 150 fall outside the
// near and far planes at 1 and 100.
TEST(Frustum, TestsAllSixPlanesOfTheLeftHandedView) {
  CameraView cam;
  cam.position = {0, 0, 0};
  cam.rotation = Quat(1, 0, 0, 0);  // looking along +Z
  cam.nearPlane = 1;
  cam.farPlane = 100;
  cam.fieldOfViewDegrees = 60;
  // The planes come from projection times view, so the points, spheres and boxes tested below are
  // in world space.
  const Frustum f(ProjectionMatrix(cam, 1.0f) * ViewMatrix(cam.position, cam.rotation));
  struct Case {
    Vec3 p;
    bool inside;
  } cases[] = {{{0, 0, 10}, true},  {{0, 0, -10}, false}, {{0, 0, 0.5f}, false}, {{0, 0, 150}, false},
               {{9, 0, 10}, false}, {{-9, 0, 10}, false}, {{0, 9, 10}, false},   {{0, -9, 10}, false},
               {{5, 0, 10}, true},  {{0, 5, 10}, true}};
  for (const auto& c : cases)
    EXPECT_EQ(f.ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
  // The centre is outside, but its distance to the side plane is (9 - 5.77) * cos(30°), about 2.8,
  // which is less than the radius of 4.
  EXPECT_TRUE(f.IntersectsSphere({9, 0, 10}, 4.0f));
  // This box straddles the side plane: its near corner at x = 5, z = 9 is inside, since the view
  // reaches about 5.2 there, while x = 7 is outside at any of its depths.
  EXPECT_TRUE(f.IntersectsBox({5, -1, 9}, {7, 1, 11}));
  EXPECT_FALSE(f.IntersectsBox({20, -1, 9}, {22, 1, 11}));

  // +X is to the right on screen: a point right of the view axis projects to positive x.
  const Vec4 clip = ProjectionMatrix(cam, 1.0f) * ViewMatrix(cam.position, cam.rotation) * Vec4(3, 2, 10, 1);
  // The sign is read after dividing by w, since clip coordinates are not yet in screen proportion.
  EXPECT_GT(clip.x / clip.w, 0.0f);
  EXPECT_GT(clip.y / clip.w, 0.0f);
}

// A part's position is its pivot relative to its parent's pivot, and its offset moves the mesh
// away from that pivot. Keeping the two apart lets a limb swing about a shoulder instead of about
// its own middle.
TEST(Model, PartsHangFromTheirParentsPivotAndPosesMoveLimbs) {
  ModelDesc m;
  m.name = "m";
  ModelPart body;
  body.position = {0, 1, 0};
  body.motion = PartMotion::Body;
  ModelPart arm;
  // The parent is an index into m.parts, so it depends on the order in which the list is filled:
  // the body goes in first and is part 0.
  arm.parent = 0;
  arm.position = {0.5f, 0.2f, 0};
  arm.offset = {0, -0.3f, 0};
  arm.scale = {0.2f, 0.6f, 0.2f};
  arm.motion = PartMotion::ArmLeft;
  m.parts = {body, arm};
  // PoseModel gets a bare pointer and writes one matrix per part, so the caller has to provide
  // room for them all.
  std::vector<Mat4> out(2);
  const Mat4 world = glm::translate(Mat4(1.0f), Vec3(10, 0, 0));
  PoseModel(m, world, {PoseKind::Still, 0.0f}, out.data());
  // Column 3 of a GLM matrix is the translation: 10 from the world matrix plus 0.5 from the arm's
  // pivot.
  EXPECT_NEAR(out[1][3].x, 10.5f, 1e-5f);
  EXPECT_NEAR(out[1][3].y, 0.9f, 1e-5f);  // 1 + 0.2 - 0.3
  // Column 1 is the mesh's y axis, and its length shows the part's own y scale of 0.6.
  EXPECT_NEAR(glm::length(Vec3(out[1][1])), 0.6f, 1e-5f);
  // The unit box of the body, 1 up, reaches furthest.
  EXPECT_NEAR(ModelBoundingRadius(m), 1.0f + PrimitiveBoundingRadius(Primitive::Box), 1e-4f);

  // Running swings the arm about its pivot: the mesh centre moves, the pivot stays.
  PoseModel(m, world, {PoseKind::Run, 0.1f}, out.data());
  // Standing still the arm has z = 0, so any z here comes from the swing. The mesh centre hangs
  // 0.3 below the pivot, which limits how far it can move.
  EXPECT_GT(std::abs(out[1][3].z), 0.05f);
  // Dying tips the whole model over.
  PoseModel(m, world, {PoseKind::Die, 2.0f}, out.data());
  // The body's centre stood at height 1, so two seconds into the pose it has come down with the
  // fall.
  EXPECT_LT(out[0][3].y, 0.3f);

  struct Case {
    const char* clip;
    PoseKind kind;
  } clips[] = {{"Run Forward", PoseKind::Run}, {"Fly Forward In Place", PoseKind::Fly},
               {"Die", PoseKind::Die},         {"Idle", PoseKind::Idle},
               {"Attack01", PoseKind::Attack}, {"Walk", PoseKind::Walk},
               {"Hang", PoseKind::Hang},       {"Something", PoseKind::Idle}};
  // The kind is found from a word in the clip name, so "Run Forward" and "Attack01" match despite
  // what follows. A name that matches nothing falls back to Idle.
  for (const auto& c : clips) EXPECT_EQ(PoseKindFromClip(c.clip), c.kind) << c.clip;
}

// The three vertices lie flat in the xz plane, so the expected normal is straight up and any wrong
// cross product order shows as -y.
TEST(Mesh, NormalsFollowTheWindingAndClearEmptiesIt) {
  Mesh mesh;
  const Vec3 v[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const int t[] = {0, 1, 2, 0, 1, 7};  // the second triangle points past the vertices: skipped
  mesh.SetVertices(v);
  mesh.SetTriangles(t);
  const uint32_t before = mesh.Version();
  mesh.RecalculateNormals();
  // The version has to change when the normals do, so that a holder of older mesh data can notice.
  // The size of the change is left open.
  EXPECT_NE(mesh.Version(), before);
  ASSERT_EQ(mesh.Normals().size(), 3u);
  EXPECT_NEAR(mesh.Normals()[0].y, 1.0f, 1e-6f);  // cross((0,0,1),(1,0,0)) = +y: seen from above
  mesh.Clear();
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_TRUE(mesh.Triangles().empty());
}

// Fixture with a silent engine and a RenderWorld system. The members are built in declaration
// order, so the engine must stay first: the log capture and the world are both made from it, and
// it is destroyed after the capture.
class RenderWorldTest : public ::testing::Test {
 protected:
  RenderWorldTest() : engine(Options()), log(engine.log()), world(engine.AddSystem<RenderWorld>(engine)) {}
  // Static because the constructor calls it to build the first member, before the rest of the
  // fixture exists.
  static EngineOptions Options() {
    EngineOptions o;
    o.echoLog = false;
    return o;
  }
  GameObject* Object(const char* name, Vec3 at = Vec3(0.0f)) {
    GameObject* o = engine.scene().CreateObject(name);
    o->transform().SetPosition(at);
    return o;
  }
  Engine engine;
  testing_support::LogCapture log;
  RenderWorld& world;
};

// Here the rig is driven through whole engine steps. The virtual cameras state where they want the
// view, and the transform of the real camera is what gets moved.
TEST_F(RenderWorldTest, RigFollowsTheHighestPriorityLiveVirtualCameraAndBlends) {
  GameObject* hero = Object("Hero", {5, 0, 5});
  Camera* cam = Object("Main Camera")->AddComponent<Camera>();
  VirtualCamera* play = Object("PlayCam")->AddComponent<VirtualCamera>();
  play->follow = hero;
  play->lookAt = hero;
  play->followOffset = {0, 10, -6};
  // Without damping the rig reaches its goal in one step, so the position can be checked at once:
  // hero (5, 0, 5) plus offset (0, 10, -6) is (5, 10, -1).
  play->dampingSeconds = 0.0f;
  VirtualCamera* win = Object("WinCam", {0, 3, -3})->AddComponent<VirtualCamera>();
  // Five is below the play camera's default priority, so this camera exists but loses until it is
  // raised to 20.
  win->priority = 5;
  world.blendSeconds = 0.5f;

  engine.Step(1);
  EXPECT_EQ(world.ActiveVirtualCamera(), play);
  const Transform& ct = cam->gameObject().transform();
  EXPECT_NEAR(glm::distance(ct.Position(), Vec3(5, 10, -1)), 0.0f, 1e-4f);
  // From the camera to the hero is (5, 0, 5) - (5, 10, -1) = (0, -10, 6). A dot product above
  // 0.999 allows an error of about 2.5 degrees.
  EXPECT_GT(glm::dot(ct.Forward(), glm::normalize(Vec3(0, -10, 6))), 0.999f);

  // Raising the win camera's priority switches and blends over half a second.
  win->priority = 20;
  engine.Step(1);
  EXPECT_EQ(world.ActiveVirtualCamera(), win);
  // The choice of camera changes at once but the position does not: after one step the view is
  // still well short of the new place. Forty further steps outlast the half-second blend.
  EXPECT_GT(glm::distance(ct.Position(), Vec3(0, 3, -3)), 1.0f);
  engine.Step(40);
  EXPECT_NEAR(glm::distance(ct.Position(), Vec3(0, 3, -3)), 0.0f, 1e-4f);

  // Deactivating it (as the game does with its cameras) hands back to the play camera.
  win->gameObject().SetActive(false);
  engine.Step(60);
  EXPECT_EQ(world.ActiveVirtualCamera(), play);
  EXPECT_NEAR(glm::distance(ct.Position(), Vec3(5, 10, -1)), 0.0f, 1e-3f);

  // A shake offset rides on top of the rig and leaves no trace once it stops.
  world.SetShakeOffset({0, 0.5f, 0}, {0, 0, 0});
  engine.Step(1);
  EXPECT_NEAR(ct.Position().y, 10.5f, 1e-3f);
  world.SetShakeOffset({0, 0, 0}, {0, 0, 0});
  engine.Step(1);
  // The height returns to 10, not 10.5, which shows the offset is added to the result and never
  // stored in the rig's own position.
  EXPECT_NEAR(ct.Position().y, 10.0f, 1e-3f);
}

TEST_F(RenderWorldTest, MainCameraIsTheFirstMarkedMainAndSeesWhatIsInFront) {
  Camera* other = Object("Other")->AddComponent<Camera>();
  // The unmarked camera is created first, so picking simply the first camera would give the wrong
  // answer.
  other->isMain = false;
  Camera* main = Object("Main")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), main);
  main->gameObject().SetActive(false);
  // With the marked camera inactive, a live camera is still returned even though it is not marked
  // main.
  EXPECT_EQ(Camera::Main(engine), other);
  main->gameObject().SetActive(true);
  main->gameObject().transform().SetPositionAndRotation({0, 10, 0}, Euler(90, 0, 0));  // straight down
  // From height 10 looking down, this box lies 9 to 10 units ahead on the view axis. The next one
  // is at a similar depth but 50 units off to the side in x and z.
  EXPECT_TRUE(main->SeesBox({-1, 0, -1}, {1, 1, 1}));
  EXPECT_FALSE(main->SeesBox({50, 0, 50}, {51, 1, 51}));
  EXPECT_FALSE(main->SeesBox({-1, 11, -1}, {1, 12, 1}));  // behind it
}

// One scene is collected several times into the same list. The later checks for an empty list hold
// only because Collect starts afresh instead of appending.
TEST_F(RenderWorldTest, RenderersJoinWhileLiveAndReachTheRenderList) {
  ModelDesc m;
  m.name = "two";
  m.parts.resize(2);
  m.parts[1].position = {0, 2, 0};
  world.AddModel(m);
  GameObject* a = Object("A", {0, 0, 5});
  MeshRenderer* r = a->AddComponent<MeshRenderer>();
  EXPECT_TRUE(r->SetModel("two"));
  r->color = {1, 0, 0, 1};
  GameObject* b = Object("B");
  // An unknown model name returns false, yet the component still counts among the mesh renderers
  // below. It is live but has nothing to draw.
  EXPECT_FALSE(b->AddComponent<MeshRenderer>()->SetModel("missing"));
  SpriteRenderer* marker = Object("Marker")->AddComponent<SpriteRenderer>();
  marker->color = {0, 1, 0, 0.5f};
  Object("Post")->AddComponent<ColorAdjustments>()->postExposure = 0.2f;
  Camera* cam = Object("Cam", {0, 5, -10})->AddComponent<Camera>();
  cam->gameObject().transform().LookAt({0, 0, 5});
  EXPECT_EQ(world.MeshRenderers().size(), 2u);

  RenderSystem rs(engine);
  RenderList list;
  rs.Collect(list, {540, 960});
  EXPECT_EQ(list.meshes.size(), 3u);  // two parts and the sprite; no model and no mesh draws nothing
  // Parts come out in model order ahead of the sprite, which the fixed indices 0, 1 and 2 rely on.
  EXPECT_EQ(list.meshes[0].color, Vec4(1, 0, 0, 1));
  EXPECT_NEAR(list.meshes[1].world[3].y, 2.0f, 1e-5f);
  // The sprite's colour has alpha 0.5, and its draw is flagged as transparent.
  EXPECT_TRUE(list.meshes[2].flags & kDrawTransparent);
  EXPECT_FLOAT_EQ(list.settings.exposure, 0.2f);
  EXPECT_EQ(list.camera.position, Vec3(0, 5, -10));

  // A scrolling material (texture offset) reaches every part of the model.
  r->textureOffset = {0.0f, -0.25f};
  rs.Collect(list, {540, 960});
  EXPECT_TRUE(list.meshes[1].flags & kDrawScrolling);
  EXPECT_EQ(list.meshes[1].textureOffset, Vec2(0.0f, -0.25f));
  EXPECT_FALSE(list.meshes[2].flags & kDrawScrolling);

  // Two ways of leaving the list are covered together: disabling one component, and deactivating
  // the whole object that holds the other.
  r->SetEnabled(false);
  marker->gameObject().SetActive(false);
  rs.Collect(list, {540, 960});
  EXPECT_TRUE(list.meshes.empty());
  // The renderer is switched back on while the marker stays inactive, so the next empty list can
  // only come from the model being out of view.
  r->SetEnabled(true);

  // Off-screen models are skipped before their parts are expanded.
  a->transform().SetPosition({0, 0, -200});
  // The camera sits at z = -10 facing +z, so z = -200 is far behind it.
  rs.Collect(list, {540, 960});
  EXPECT_TRUE(list.meshes.empty());

  // Bounds: the model's reach times the object's scale.
  a->transform().SetLocalScale(Vec3(2.0f));
  Vec3 lo, hi;
  r->WorldBounds(lo, hi);
  EXPECT_NEAR(hi.y - a->transform().Position().y, 2.0f * r->model->boundingRadius, 1e-4f);
}

// The emitter component serves as a description of the burst, while the particles themselves are
// kept by Effects. There is no camera in this scene, so the billboards are collected without one.
TEST_F(RenderWorldTest, SharedBurstParticlesReachTheListAsBillboards) {
  GameObject* o = engine.scene().CreateObject("Sparks", nullptr, false);
  auto* sparks = o->AddComponent<ParticleEmitter>();
  sparks->burstCount = 12;
  sparks->additive = true;
  sparks->startColor = {1.0f, 0.9f, 0.4f, 1.0f};
  sparks->startSize = {0.05f, 0.12f};
  // The matrix, not the emitter's own object, says where the burst appears. No engine step
  // follows, so the particles are collected as they were born, with their start colour and inside
  // the start shape.
  Effects::Of(engine).EmitBurst(*sparks, glm::translate(Mat4(1.0f), Vec3(0, 1, 0)));

  RenderSystem rs(engine);
  RenderList list;
  rs.Collect(list, {540, 960});
  ASSERT_EQ(list.billboards.size(), 12u);
  for (const BillboardDraw& b : list.billboards) {
    EXPECT_TRUE(b.additive);
    EXPECT_EQ(b.color, sparks->startColor);
    EXPECT_GE(b.size, 0.05f);
    EXPECT_LE(glm::distance(b.position, Vec3(0, 1, 0)), sparks->shapeRadius + 1e-5f);
  }
}

}  // namespace
