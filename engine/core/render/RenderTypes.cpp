/*
 * Turns model files into ModelDesc objects and makes the render types known to the content
 * registry. RegisterRenderTypes hands LoadModelAsset over as the callback for the "model" kind,
 * then adds the enum, the record and the components.
 */
#include "engine/core/render/RenderTypes.h"

#include <memory>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Model.h"
#include "engine/core/render/Renderers.h"

namespace engine {
namespace {

std::unique_ptr<ModelDesc> LoadModelAsset(const AssetFile& file, Diagnostics& diagnostics) {
  auto model = std::make_unique<ModelDesc>();
  std::vector<AssetProblem> problems;
  const bool ok = ParseModel(file.text, *model, problems);
  // Comes before the ok check, so problems in a model that still parses are reported too.
  for (const AssetProblem& p : problems) diagnostics.Error(file.path, p.path, p.message);
  if (!ok) return nullptr;
  // Set after parsing, so the file's name replaces one ParseModel may have stored.
  model->name = file.name;
  return model;
}

}  // namespace

void RegisterRenderTypes() {
  TypeRegistry& r = Types();
  r.RegisterAssetKind<ModelDesc>(
      "model", "models", &LoadModelAsset, {},
      "a procedural model: parts made of primitives (see engine/core/render/Model.h)");
  r.RegisterEnum<SpriteRenderer::Shape>("SpriteShape", {"Square", "Disc", "Ring"});
  r.RegisterRecord<Material>();
  r.RegisterComponent<MeshRenderer>();
  r.RegisterComponent<MeshFilter>();
  r.RegisterComponent<SpriteRenderer>();
  r.RegisterComponent<Camera>();
  r.RegisterComponent<VirtualCamera>();
  r.RegisterComponent<ColorAdjustments>();
}

}  // namespace engine
