#pragma once
// Components that put things on screen, GL-free: game code and content use these; the platform's renderer
// draws them. Each joins the engine's RenderWorld while live.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/Model.h"

namespace engine {

template <class C>
class TypeBuilder;
struct ModelDesc;
class Material;
class Animator;

// Draws a procedural model from the library (by name), or the MeshFilter's runtime mesh on the same object
// when `model` is empty. Switching it off (the enabled switch) hides it at once.
class MeshRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  static void DescribeFields(TypeBuilder<MeshRenderer>& r);

  const ModelDesc* model =
      nullptr;        // a model of content/models (or the RenderWorld's); null: the MeshFilter's
  Color color{1.0f};  // multiplies every part's colour (the material's colour)
  bool castShadows = true;
  bool transparent = false;  // blend the whole model (alpha from color)
  bool unlit = false;
  Vec2 textureOffset{0.0f};  // the material's main-texture offset (scrolling effects)

  // The pose of a model no Animator poses: code sets it.
  Pose pose;
  // The pose to draw: while an Animator on this object or an ancestor poses the model, its playing
  // clip's pose family and the time in its state, asked when drawn (a crowd's models off screen
  // cost nothing); otherwise `pose`.
  Pose CurrentPose() const;

  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);

  void OnEnable() override;
  void OnDisable() override;

  // Picks a model of the RenderWorld's library by name (code-built scenes); false, with the
  // model cleared, when there is no such model.
  bool SetModel(std::string_view name);
  // Axis-aligned world box around the model at rest (the object's scale included); a unit box at the object's
  // position when the model is unknown.
  void WorldBounds(Vec3& min, Vec3& max) const;
  // Sets the colour and transparency in one go (assigning a material).
  void SetMaterial(Color c, bool isTransparent) {
    color = c;
    transparent = isTransparent;
  }
  // Takes a shared material's colour and drawing style.
  void SetMaterial(const Material& material);

 private:
  template <class T>
  friend class LiveList;
  friend class Animator;
  int renderSlot_ = -1;
  const Animator* posedBy_ = nullptr;  // set and cleared by the Animator
};

// Holds a mesh built at run time; a MeshRenderer with an empty model on the same object draws it.
class MeshFilter : public Component {
 public:
  static constexpr const char* kTypeName = "MeshFilter";
  static void DescribeFields(TypeBuilder<MeshFilter>&) {}
  Mesh mesh;
};

// A flat sprite in the object's x-y plane (facing its -z, like a quad seen from the front), or facing the
// camera when `billboard` is set. Enemy markers, chapter markers, icons in the world.
class SpriteRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  static void DescribeFields(TypeBuilder<SpriteRenderer>& r);
  enum class Shape : uint8_t { Square, Disc, Ring };

  Color color{1.0f};
  Shape shape = Shape::Disc;
  Vec2 size{1.0f, 1.0f};  // world units before the object's scale
  bool billboard = false;

  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer& other)
      : Component(other),
        color(other.color),
        shape(other.shape),
        size(other.size),
        billboard(other.billboard) {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class T>
  friend class LiveList;
  int renderSlot_ = -1;
};

// The colour-adjustment part of post-processing: post exposure in stops (colours x 2^value).
class ColorAdjustments : public Component {
 public:
  static constexpr const char* kTypeName = "ColorAdjustments";
  static void DescribeFields(TypeBuilder<ColorAdjustments>& r);
  float postExposure = 0.0f;

  ColorAdjustments() = default;
  ColorAdjustments(const ColorAdjustments& other) : Component(other), postExposure(other.postExposure) {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class T>
  friend class LiveList;
  int renderSlot_ = -1;
};

}  // namespace engine
