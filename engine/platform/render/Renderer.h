#pragma once
// The OpenGL renderer. The public face is GL-free: create it while a GL 3.3 core (or ES 3.0)
// context is current, hand it a RenderList each frame, read the pixels back for screenshots.
//
// What a frame costs in draw calls does not depend on how many objects it shows: mesh draws are
// bucketed by primitive and drawn instanced (one call per primitive kind and pass), billboards
// and lines go out in one call each, the interface in one call per texture change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/render/RenderList.h"

namespace engine {

class FontAtlas;
struct MeshData;

struct RendererOptions {
  int shadowMapSize = 1024;  // texels per side; 0 turns shadow maps off
  std::string fontRegular;   // empty: the DejaVu defaults of FontAtlas
  std::string fontBold;
};

struct RenderStats {
  int drawCalls = 0;
  int meshInstances = 0;  // mesh draws that survived culling
  int culled = 0;         // mesh draws outside the view volume
  int billboards = 0;
  int lineSegments = 0;
  int uiQuads = 0;
  int uiDrawCalls = 0;  // of drawCalls: the interface's (world and screen canvases)
  // Of drawCalls: the shadow pass's, the opaque meshes' (primitives and runtime meshes), the
  // transparent meshes', the billboards' and lines' (effects).
  int shadowDrawCalls = 0;
  int opaqueDrawCalls = 0;
  int transparentDrawCalls = 0;
  int effectDrawCalls = 0;
};

class Renderer {
 public:
  // Needs a current GL context. Returns nullptr with the reason in *error when the context is
  // too old, a shader does not compile, or the fonts cannot be read.
  static std::unique_ptr<Renderer> Create(const RendererOptions& options, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the list into the current framebuffer of size width x height (pixels).
  void Render(const RenderList& list, int width, int height);
  const RenderStats& Stats() const;
  // Blocks until everything asked of the GPU is drawn (glFinish), for honest timings.
  void Finish();

  // Meshes built at run time: create, (re)upload whenever the vertices change, destroy.
  MeshId CreateMesh();
  void UpdateMesh(MeshId id, const MeshData& data);
  void DestroyMesh(MeshId id);

  // An RGBA8 texture for interface images (rows top first).
  TextureId CreateTexture(int width, int height, const uint8_t* rgba);
  void DestroyTexture(TextureId id);

  const FontAtlas& Font() const;

  // Reads the framebuffer just rendered into rgba (rows top first). False when nothing has been
  // rendered yet.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

  // Strings from the GL driver, for the start-up log line.
  std::string DriverDescription() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Writes rgba (rows top first) as a PNG. False (with the reason in *error) when it cannot.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error);

}  // namespace engine
