#include "engine/platform/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Frustum.h"
#include "engine/core/render/RenderWorld.h"
#include "engine/core/render/Renderers.h"
#include "engine/platform/RenderHook.h"
#include "engine/platform/Window.h"
#include "engine/platform/render/ModelDraw.h"

namespace engine {
namespace {

// Models a little outside the view still throw shadows into it.
constexpr float kCullMargin = 2.0f;

float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

void RenderSystem::Bind(Renderer* renderer, Window* window) {
  if (renderer_ && renderer != renderer_) {
    for (auto& [handle, mesh] : meshes_) renderer_->DestroyMesh(mesh.id);
  }
  if (renderer != renderer_) meshes_.clear();
  renderer_ = renderer;
  window_ = window;
}

MeshId RenderSystem::RuntimeMeshFor(const MeshFilter& filter) {
  UploadedMesh& m = meshes_[filter.GetHandle()];
  m.seenFrame = frame_;
  if (!renderer_) return 0;
  if (!m.id) m.id = renderer_->CreateMesh();
  if (m.version != filter.mesh.Version()) {
    m.version = filter.mesh.Version();
    const Mesh& src = filter.mesh;
    meshScratch_.vertices.resize(src.Vertices().size());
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
  ++frame_;
  list.Clear();
  RenderWorld* world = RenderWorld::Of(engine_);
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
      if (const ModelDesc* model = r->Model()) {
        // Whole models outside the view cost nothing more than this test.
        if (!view.IntersectsSphere(Vec3(m[3]), model->boundingRadius * MaxScale(m) + kCullMargin)) {
          culledParts_ += static_cast<int>(model->parts.size());
          continue;
        }
        AppendModel(*model, m, r->color, r->pose, flags, poseScratch_, list);
      } else if (r->model.empty()) {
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
      Vec3 size(s->size.x, 1.0f, s->size.y);
      if (s->shape == SpriteRenderer::Shape::Ring) p = Primitive::Ring;
      if (s->shape == SpriteRenderer::Shape::Disc) {
        p = Primitive::Cylinder;
        size.y = 0.001f;
      }
      m = glm::scale(m, size);
      uint8_t flags = kDrawUnlit | kDrawNoShadow | kDrawDoubleSided;
      if (s->color.w < 1.0f) flags |= kDrawTransparent;
      list.AddMesh(p, m, s->color, flags);
    }
  }

  hooks_.clear();
  engine_.scene().FindObjectsOfType<RenderHook>(hooks_);
  for (RenderHook* h : hooks_)
    if (h->IsActiveAndEnabled()) h->Draw(list, screen);
  ReleaseUnseenMeshes();
}

void RenderSystem::Render() {
  if (!renderer_ || !window_) return;
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  // Hooks may show the last frame's figures while this one is collected.
  culledParts_ = 0;
  Collect(list_, Vec2(w, h));
  renderer_->Render(list_, w, h);
  stats_ = renderer_->Stats();
  stats_.culled += culledParts_;
  if (captureRequested_) {
    captureRequested_ = false;
    captured_ = renderer_->ReadPixels(capture_, captureWidth_, captureHeight_);
  }
}

bool RenderSystem::TakeCapture(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!captured_) return false;
  captured_ = false;
  rgba.swap(capture_);
  width = captureWidth_;
  height = captureHeight_;
  return true;
}

}  // namespace engine
