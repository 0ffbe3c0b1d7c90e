#pragma once
// The render system of a windowed run: in the engine's render phase it turns the RenderWorld
// (cameras, mesh and sprite renderers, runtime meshes, exposure), the effects and the interface's
// draw list into a RenderList and draws it. Internal to engine_platform; GL-free header.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/platform/render/RenderList.h"
#include "engine/platform/render/Renderer.h"

namespace engine {

class Effects;
class Engine;
class Window;

class RenderSystem : public System {
 public:
  explicit RenderSystem(Engine& engine) : engine_(engine) {}

  // Drawing needs a renderer and a window; unbound, Render does nothing (after the session ends).
  void Bind(Renderer* renderer, Window* window);

  void Render() override;

  // Fills `list` from the scene without drawing (also what Render does first).
  void Collect(RenderList& list, Vec2 screenPixels);

  // Reads the next rendered frame back before it is presented.
  void RequestCapture() { captureRequested_ = true; }
  bool TakeCapture(std::vector<uint8_t>& rgba, int& width, int& height);

  // Figures of the last frame drawn (parts of models culled whole count as culled).
  const RenderStats& Stats() const { return stats_; }
  const RenderList& LastList() const { return list_; }

 private:
  struct HandleHash {
    size_t operator()(const Handle& h) const {
      return (size_t{h.index} << 20) ^ h.generation ^ (size_t{h.table} << 52);
    }
  };
  struct UploadedMesh {
    MeshId id = 0;
    uint32_t version = 0;
    uint64_t seenFrame = 0;
  };
  MeshId RuntimeMeshFor(const class MeshFilter& filter);
  // Particles, trails, polylines, bolts, lights, creature legs and damage numbers.
  void CollectEffects(const Effects& fx, RenderList& list, float aspect);
  void ReleaseUnseenMeshes();

  Engine& engine_;
  Renderer* renderer_ = nullptr;
  Window* window_ = nullptr;
  RenderList list_;
  RenderStats stats_;  // of the last frame drawn
  int culledParts_ = 0;
  std::vector<glm::mat4> poseScratch_;
  std::unordered_map<Handle, UploadedMesh, HandleHash> meshes_;
  MeshData meshScratch_;
  uint64_t frame_ = 0;
  bool captureRequested_ = false;
  bool captured_ = false;
  std::vector<uint8_t> capture_;
  int captureWidth_ = 0, captureHeight_ = 0;
};

}  // namespace engine
