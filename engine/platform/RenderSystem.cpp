/*
 * Flattens the live scene into one RenderList per frame and has the renderer draw it. Render
 * drives the work: it takes the framebuffer size from the window, lets Collect refill the list,
 * draws it, then keeps the figures and, on request, the pixels. Collect copies the camera into the
 * list first, because culling and the damage numbers read it from there; models, sprites, effects
 * and the interface follow. Runtime meshes stay uploaded between frames, keyed by their filter's
 * handle and stamped with a frame counter, and those left unstamped are destroyed when Collect
 * ends.
 */
#include "engine/platform/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/Effects.h"
#include "engine/core/fx/Light.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Polyline.h"
#include "engine/core/fx/Trail.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Frustum.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/render/Renderers.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/platform/Window.h"
#include "engine/platform/render/ModelDraw.h"
#include "engine/platform/render/UiBridge.h"

namespace engine {
namespace {

// Models a little outside the view still throw shadows into it.
constexpr float kCullMargin = 2.0f;

// The first three columns are the local axes after transformation, so the longest one gives the
// largest stretch; translation plays no part. Scales of 1, 3 and 2 give 3. Squared lengths are
// compared so that one root is enough.
float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

// Mesh ids belong to the renderer that created them, so a change of renderer destroys them through
// the old one, which must still be alive here. Binding the same renderer again keeps the uploads;
// binding null frees them and leaves Render idle.
void RenderSystem::Bind(Renderer* renderer, Window* window) {
  if (renderer_ && renderer != renderer_) {
    for (auto& [handle, mesh] : meshes_) renderer_->DestroyMesh(mesh.id);
  }
  if (renderer != renderer_) meshes_.clear();
  renderer_ = renderer;
  window_ = window;
}

// Creates the GPU mesh on first use and uploads again only when the filter's mesh version has
// moved on, so an unchanged mesh costs one lookup per frame. Returns 0 while no renderer is bound.
MeshId RenderSystem::RuntimeMeshFor(const MeshFilter& filter) {
  UploadedMesh& m = meshes_[filter.GetHandle()];
  // Stamped before the early return, since ReleaseUnseenMeshes drops any entry that lacks this
  // frame's number.
  m.seenFrame = frame_;
  if (!renderer_) return 0;
  if (!m.id) m.id = renderer_->CreateMesh();
  if (m.version != filter.mesh.Version()) {
    m.version = filter.mesh.Version();
    const Mesh& src = filter.mesh;
    meshScratch_.vertices.resize(src.Vertices().size());
    // Normals count only when there is one for each vertex; otherwise the whole mesh is given
    // straight-up normals, which also avoids reading past a shorter array.
    const bool haveNormals = src.Normals().size() == src.Vertices().size();
    for (size_t i = 0; i < src.Vertices().size(); ++i)
      meshScratch_.vertices[i] = {src.Vertices()[i], haveNormals ? src.Normals()[i] : kUp};
    meshScratch_.indices.clear();
    for (int t : src.Triangles())
      meshScratch_.indices.push_back(t < 0 ? UINT32_MAX : static_cast<uint32_t>(t));
    renderer_->UpdateMesh(m.id, meshScratch_);
  }
  return m.id;
}

// Runs after the scene walk, when every mesh in use carries the current frame number. A filter
// whose mesh has lost its triangles is not stamped either, so its GPU copy goes too and is created
// anew if triangles return.
void RenderSystem::ReleaseUnseenMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.seenFrame != frame_) {
      if (renderer_) renderer_->DestroyMesh(it->second.id);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void RenderSystem::Collect(RenderList& list, Vec2 screen) {
  // Must advance before any mesh is looked up, or last frame's stamps would still look current and
  // nothing would be released.
  ++frame_;
  list.Clear();
  RenderWorld* world = RenderWorld::Of(engine_);
  // A zero-height framebuffer would divide by zero, so the portrait ratio stands in.
  const float aspect = screen.y > 0.0f ? screen.x / screen.y : 9.0f / 16.0f;
  if (world) {
    if (const Camera* cam = world->MainCamera()) {
      const Transform& t = cam->gameObject().transform();
      list.camera.position = t.Position();
      list.camera.rotation = t.Rotation();
      list.camera.fieldOfViewDegrees = cam->fieldOfView;
      list.camera.nearPlane = cam->nearClipPlane;
      list.camera.farPlane = cam->farClipPlane;
      list.settings.clearColor = cam->backgroundColor;
      list.settings.fogColor = Vec3(cam->backgroundColor);
    }
    list.settings.exposure = world->PostExposure();
    const Frustum view(ProjectionMatrix(list.camera, aspect) *
                       ViewMatrix(list.camera.position, list.camera.rotation));

    for (const MeshRenderer* r : world->MeshRenderers()) {
      const Mat4& m = r->gameObject().transform().LocalToWorld();
      uint8_t flags = 0;
      if (!r->castShadows) flags |= kDrawNoShadow;
      if (r->transparent) flags |= kDrawTransparent;
      if (r->unlit) flags |= kDrawUnlit;
      if (r->textureOffset != Vec2(0.0f)) flags |= kDrawScrolling;
      // A model takes precedence over a MeshFilter on the same object. Its bounding sphere is
      // centred on the object's origin and grows with the scale: radius 1 at scale 2 is tested as
      // 2 plus the margin of 2, so 4. Runtime meshes skip this test.
      if (const ModelDesc* model = r->model) {
        // Whole models outside the view cost nothing more than this test.
        if (!view.IntersectsSphere(Vec3(m[3]), model->boundingRadius * MaxScale(m) + kCullMargin)) {
          culledParts_ += static_cast<int>(model->parts.size());
          continue;
        }
        AppendModel(*model, m, r->color, r->CurrentPose(), flags, poseScratch_, list, r->textureOffset);
      } else {
        if (const MeshFilter* f = r->gameObject().GetComponent<MeshFilter>()) {
          if (f->mesh.Triangles().empty()) continue;
          const MeshId id = RuntimeMeshFor(*f);
          if (id)
            list.runtimeMeshes.push_back({m, r->color, id, static_cast<uint8_t>(flags | kDrawDoubleSided)});
        }
      }
    }

    for (const SpriteRenderer* s : world->SpriteRenderers()) {
      const Transform& t = s->gameObject().transform();
      const Vec3 scale = t.LossyScale();
      // A billboard has a single size, so the larger scaled side wins: size 1 by 2 at scale 3 by 1
      // gives 3. Shapes other than Square, Ring included, become discs here.
      if (s->billboard) {
        BillboardDraw b;
        b.position = t.Position();
        b.size = std::max(s->size.x * scale.x, s->size.y * scale.y);
        b.color = s->color;
        b.shape = s->shape == SpriteRenderer::Shape::Square ? BillboardShape::Square : BillboardShape::Disc;
        list.billboards.push_back(b);
        continue;
      }
      // Primitives lie in x-z facing up; a sprite lies in x-y facing -z: turn -90 degrees about x.
      Mat4 m = t.LocalToWorld() * glm::rotate(Mat4(1.0f), glm::radians(-90.0f), kRight);
      Primitive p = Primitive::Plane;
      // The sprite's height goes into z because the primitive lies in x-z until the matrix above
      // turns it upright.
      Vec3 size(s->size.x, 1.0f, s->size.y);
      uint8_t flags = kDrawUnlit | kDrawNoShadow | kDrawDoubleSided;
      if (s->color.w < 1.0f) {
        // Blended: a flat box (seen from either side, like the sprite) with its shape cut in the
        // alpha, so flat sprites batch whatever their shape, and with the other blended boxes.
        p = Primitive::Box;
        size.y = 0.001f;
        flags = kDrawUnlit | kDrawNoShadow | kDrawTransparent;
        if (s->shape == SpriteRenderer::Shape::Ring) flags |= kDrawShapeRing;
        if (s->shape == SpriteRenderer::Shape::Disc) flags |= kDrawShapeDisc;
      } else if (s->shape == SpriteRenderer::Shape::Ring) {
        p = Primitive::Ring;
      } else if (s->shape == SpriteRenderer::Shape::Disc) {
        p = Primitive::Cylinder;
        size.y = 0.001f;
      }
      // Scaling is multiplied on the right, so it acts on the primitive's own axes before the
      // turn; the other order would stretch the wrong side.
      m = glm::scale(m, size);
      list.AddMesh(p, m, s->color, flags);
    }
  }

  if (const Effects* fx = engine_.GetSystem<Effects>()) CollectEffects(*fx, list, aspect);

  // The interface as the UI system laid it out this frame.
  if (const UiSystem* ui = UiSystem::Of(engine_))
    AppendUi(ui->DrawList(), renderer_ ? &renderer_->Font() : nullptr, ui->Icons(), list);
  ReleaseUnseenMeshes();
}

void RenderSystem::CollectEffects(const Effects& fx, RenderList& list, float aspect) {
  for (const ParticleEmitter* e : fx.Emitters()) {
    if (!e || e->ParticleCount() == 0) continue;
    const Mat4 toWorld = e->SpaceToWorld();
    for (const Particle& p : e->Particles()) {
      if (p.color.w <= 0.0f || p.size <= 0.0f) continue;
      BillboardDraw b;
      b.position = Vec3(toWorld * Vec4(p.position, 1.0f));
      b.size = p.size;
      b.color = p.color;
      b.additive = e->additive;
      list.billboards.push_back(b);
    }
  }
  // The shared bursts (hit sparks): already in world space. Written in place: a crowd under fire
  // has many thousands.
  const size_t base = list.billboards.size();
  // Grows to the upper bound first, and the write pointer is taken only afterwards because
  // resizing may move the storage. The visit below must not yield more particles than
  // BurstParticleSlots reported.
  list.billboards.resize(base + fx.BurstParticleSlots());
  BillboardDraw* out = list.billboards.data() + base;
  fx.ForEachBurstParticle([&out](Vec3 position, float size, const Color& color, bool additive) {
    out->position = position;
    out->size = size;
    out->color = color;
    out->additive = additive;
    // Steps on only past a visible particle, so the next one overwrites an invisible one. With 5
    // slots and 3 visible, the pointer ends 3 past base and the resize below trims the other 2.
    out += color.w > 0.0f && size > 0.0f;
  });
  list.billboards.resize(static_cast<size_t>(out - list.billboards.data()));
  // Trails run tail (oldest, faded) to head (the object, fresh).
  for (const Trail* t : fx.Trails()) {
    if (!t || t->PointCount() == 0) continue;
    // The line starts at the tail, hence the trail's end width and colour come first and its start
    // values go to the line's end.
    LineDraw& line = list.BeginLine(t->endWidth, t->endColor);
    line.endWidth = t->startWidth;
    line.endColor = t->startColor;
    line.additive = t->additive;
    for (int i = 0; i < t->PointCount(); ++i) list.AddLinePoint(t->Point(i).position);
    // Stored points may lag behind the object; while emitting, the current head position closes
    // that gap.
    if (t->emitting) list.AddLinePoint(t->HeadPosition());
  }
  for (const Polyline* p : fx.Polylines()) {
    if (!p || p->PositionCount() < 2) continue;
    LineDraw& line = list.BeginLine(p->startWidth, p->startColor);
    line.endWidth = p->endWidth;
    line.endColor = p->endColor;
    line.loop = p->loop;
    for (int i = 0; i < p->PositionCount(); ++i) list.AddLinePoint(p->WorldPoint(i));
  }
  for (const LightningBolt* b : fx.Bolts()) {
    if (!b || !b->IsShown()) continue;
    // A glow under a bright core.
    for (int pass = 0; pass < 2; ++pass) {
      Color c = b->color;
      // For width 0.1 and alpha 1, the first pass is 0.3 wide at alpha 0.35 and the second 0.1
      // wide at full alpha; both are additive, so they sum in the middle.
      if (pass == 0) c.w *= 0.35f;
      LineDraw& line = list.BeginLine(pass == 0 ? b->width * 3.0f : b->width, c);
      line.additive = true;
      for (const Vec3& point : b->Points()) list.AddLinePoint(point);
    }
  }
  for (const Light* l : fx.Lights()) {
    if (!l) continue;
    list.pointLights.push_back(
        {l->gameObject().transform().Position(), Vec3(l->color), l->intensity, l->range});
  }
  for (const CreatureLegs* body : fx.CreatureBodies()) {
    if (!body) continue;
    const MeshRenderer* skin = body->gameObject().GetComponent<MeshRenderer>();
    Color color = skin ? skin->color : Color(0.45f, 0.3f, 0.55f, 1.0f);
    // Tinted by the model's first part as well as the renderer's colour, so that the legs match
    // the body.
    if (skin && skin->model && !skin->model->parts.empty()) color *= skin->model->parts.front().color;
    for (const CreatureLeg& leg : body->Legs()) {
      if (leg.state == LegState::None || leg.growth <= 0.0f) continue;
      // Hip to knee to foot, drawn as far as the leg has grown.
      const float upper = glm::distance(leg.hip, leg.knee), lower = glm::distance(leg.knee, leg.foot);
      // The length still to draw, spent from the hip outwards. With both bones 1 long and growth
      // 0.75 it is 1.5: the upper bone is drawn whole and the lower one is cut at half.
      float left = leg.growth * (upper + lower);
      const Vec3 joints[3] = {leg.hip, leg.knee, leg.foot};
      for (int s = 0; s < 2 && left > 0.0f; ++s) {
        const Vec3 a = joints[s];
        Vec3 b = joints[s + 1];
        const float len = glm::distance(a, b);
        // Coinciding joints have no direction, and the divisions by length below would fail.
        if (len < 1e-4f) continue;
        if (left < len) b = a + (b - a) * (left / len);
        left -= len;
        const float l = glm::distance(a, b);
        // A capsule's axis is y; point it from a to b.
        const Quat q = FromToRotation(kUp, (b - a) / l);
        const Mat4 m = glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(q) *
                       glm::scale(Mat4(1.0f), Vec3(0.14f, l * 0.5f, 0.14f));
        list.AddMesh(Primitive::Capsule, m, color);
      }
    }
  }
  // Floating damage numbers face the camera; those near the screen's edge are drawn moved in.
  const Mat4 viewProjection =
      ProjectionMatrix(list.camera, aspect) * ViewMatrix(list.camera.position, list.camera.rotation);
  for (const DamagePopup& d : fx.DamagePopups()) {
    if (d.color.w <= 0.0f || d.textLength == 0) continue;
    const float s = d.scale / 100.0f;  // 100 canvas units per em
    const Vec3 at = DamagePopupDrawPosition(d, viewProjection, list.camera.rotation);
    // Turned with the camera so the text faces it, with y negated because canvas y runs downwards.
    // A popup scale of 0.5 makes a canvas unit 0.005, so the 100-unit text is 0.5 world units per
    // em.
    list.BeginWorldCanvas(glm::translate(Mat4(1.0f), at) * glm::mat4_cast(list.camera.rotation) *
                          glm::scale(Mat4(1.0f), Vec3(s, -s, s)));
    // The box is symmetric about the canvas origin, so centred text sits on the popup's position.
    UiItem& text = list.UiText({-600.0f, -70.0f}, {600.0f, 70.0f}, std::string_view(d.text, d.textLength),
                               100.0f, d.color, TextAlign::Center);
    text.valign = TextVAlign::Middle;
    text.bold = d.critical;
    text.wrap = false;
  }
}

void RenderSystem::Render() {
  if (!renderer_ || !window_) return;
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  // The interface may show the last frame's figures while this one is collected.
  culledParts_ = 0;
  Collect(list_, Vec2(w, h));
  renderer_->Render(list_, w, h);
  stats_ = renderer_->Stats();
  stats_.culled += culledParts_;
  // Read back straight after drawing, before the frame is presented. A request is used up by one
  // frame, but it stays pending while Render returns early for want of a renderer or window.
  if (captureRequested_) {
    captureRequested_ = false;
    captured_ = renderer_->ReadPixels(capture_, captureWidth_, captureHeight_);
  }
}

bool RenderSystem::TakeCapture(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!captured_) return false;
  captured_ = false;
  // Swapping hands the pixels over without a copy and keeps the caller's old buffer for the next
  // capture. Each capture can be taken once.
  rgba.swap(capture_);
  width = captureWidth_;
  height = captureHeight_;
  return true;
}

}  // namespace engine
