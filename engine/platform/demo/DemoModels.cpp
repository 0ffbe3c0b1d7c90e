/*
 * Describes five models as lists of simple shapes, each list assembled through the helper Part. A
 * part names its parent by its index in the same list, with -1 for none, so the order of a list is
 * part of its meaning: inserting or moving an entry means renumbering the children that point past
 * it. The model names are the keys by which the demo scene picks them.
 */
#include "engine/platform/demo/DemoModels.h"

#include "engine/core/Math.h"

namespace engine::demo {
namespace {

// Position places the part's joint and offset moves the shape away from it. An arm or leg with a
// negative y offset therefore hangs below its joint and swings from its upper end. Angles are
// given in degrees.
ModelPart Part(const char* name, int parent, Primitive p, Vec3 position, Vec3 scale, Color color,
               PartMotion motion = PartMotion::None, Vec3 offset = Vec3(0.0f),
               Vec3 eulerDegrees = Vec3(0.0f)) {
  ModelPart part;
  part.name = name;
  part.parent = parent;
  part.primitive = p;
  part.position = position;
  part.rotation = Euler(eulerDegrees);
  part.offset = offset;
  part.scale = scale;
  part.color = color;
  part.motion = motion;
  return part;
}

}  // namespace

ModelDesc HeroModel() {
  const Color suit{0.2f, 0.45f, 0.85f, 1.0f}, skin{0.96f, 0.8f, 0.66f, 1.0f}, dark{0.15f, 0.16f, 0.2f, 1.0f};
  const Color boots{0.3f, 0.22f, 0.16f, 1.0f};
  ModelDesc m;
  m.name = "demo_hero";
  // Index 1 is the head, which carries the visor, and index 4 the right arm, which carries the
  // gun. The legs have no parent, so the body's motion does not move them.
  m.parts = {
      Part("Body", -1, Primitive::Capsule, {0, 1.05f, 0}, {0.7f, 0.42f, 0.5f}, suit, PartMotion::Body),
      Part("Head", 0, Primitive::Sphere, {0, 0.68f, 0}, {0.52f, 0.52f, 0.52f}, skin, PartMotion::Head),
      Part("Visor", 1, Primitive::Box, {0, 0.05f, 0.2f}, {0.38f, 0.11f, 0.14f}, dark),
      Part("ArmL", 0, Primitive::Capsule, {-0.43f, 0.28f, 0}, {0.18f, 0.28f, 0.18f}, suit,
           PartMotion::ArmLeft, {0, -0.28f, 0}),
      Part("ArmR", 0, Primitive::Capsule, {0.43f, 0.28f, 0}, {0.18f, 0.28f, 0.18f}, suit,
           PartMotion::ArmRight, {0, -0.28f, 0}),
      Part("Gun", 4, Primitive::Box, {0, -0.55f, 0.12f}, {0.1f, 0.13f, 0.42f}, dark),
      Part("LegL", -1, Primitive::Capsule, {-0.17f, 0.66f, 0}, {0.22f, 0.3f, 0.22f}, boots,
           PartMotion::LegLeft, {0, -0.32f, 0}),
      Part("LegR", -1, Primitive::Capsule, {0.17f, 0.66f, 0}, {0.22f, 0.3f, 0.22f}, boots,
           PartMotion::LegRight, {0, -0.32f, 0}),
      Part("Pack", 0, Primitive::Box, {0, 0.1f, -0.3f}, {0.45f, 0.5f, 0.22f}, {0.85f, 0.55f, 0.15f, 1}),
  };
  return m;
}

ModelDesc GruntModel() {
  const Color body{0.82f, 0.27f, 0.25f, 1.0f}, eye{1, 1, 1, 1}, horn{0.95f, 0.88f, 0.6f, 1.0f};
  ModelDesc m;
  // DemoHero::Fire finds its targets by this exact name.
  m.name = "demo_grunt";
  // The horns mirror each other in position and in their 20 degree tilt. The legs, like the
  // hero's, hang from no parent.
  m.parts = {
      Part("Body", -1, Primitive::Sphere, {0, 0.62f, 0}, {0.85f, 0.75f, 0.85f}, body, PartMotion::Body),
      Part("EyeL", 0, Primitive::Sphere, {-0.17f, 0.12f, 0.34f}, {0.18f, 0.2f, 0.12f}, eye),
      Part("EyeR", 0, Primitive::Sphere, {0.17f, 0.12f, 0.34f}, {0.18f, 0.2f, 0.12f}, eye),
      Part("HornL", 0, Primitive::Cone, {-0.24f, 0.38f, 0}, {0.14f, 0.26f, 0.14f}, horn, PartMotion::None, {},
           {0, 0, 20}),
      Part("HornR", 0, Primitive::Cone, {0.24f, 0.38f, 0}, {0.14f, 0.26f, 0.14f}, horn, PartMotion::None, {},
           {0, 0, -20}),
      Part("LegL", -1, Primitive::Box, {-0.2f, 0.3f, 0}, {0.16f, 0.3f, 0.2f}, body * 0.8f,
           PartMotion::LegLeft, {0, -0.15f, 0}),
      Part("LegR", -1, Primitive::Box, {0.2f, 0.3f, 0}, {0.16f, 0.3f, 0.2f}, body * 0.8f,
           PartMotion::LegRight, {0, -0.15f, 0}),
  };
  // Multiplying the body colour by 0.8 to darken the legs also scales its alpha to 0.8; this puts
  // it back to 1.
  for (auto& p : m.parts) p.color.w = 1.0f;
  return m;
}

ModelDesc TreeModel() {
  ModelDesc m;
  m.name = "demo_tree";
  // The trunk is 1.2 high and centred at 0.6, so it stands on the ground. The cones overlap,
  // leaving no gap between the layers.
  m.parts = {
      Part("Trunk", -1, Primitive::Cylinder, {0, 0.6f, 0}, {0.3f, 1.2f, 0.3f}, {0.45f, 0.3f, 0.18f, 1}),
      Part("Low", -1, Primitive::Cone, {0, 1.6f, 0}, {1.6f, 1.4f, 1.6f}, {0.2f, 0.55f, 0.25f, 1}),
      Part("High", -1, Primitive::Cone, {0, 2.4f, 0}, {1.1f, 1.1f, 1.1f}, {0.25f, 0.62f, 0.3f, 1}),
  };
  return m;
}

ModelDesc RockModel() {
  ModelDesc m;
  m.name = "demo_rock";
  // Both boxes are tilted and reach slightly below y 0, so no lower edge hovers above the ground.
  m.parts = {
      Part("A", -1, Primitive::Box, {0, 0.35f, 0}, {1.2f, 0.8f, 1.0f}, {0.55f, 0.55f, 0.58f, 1},
           PartMotion::None, {}, {8, 25, 5}),
      Part("B", -1, Primitive::Box, {0.5f, 0.25f, 0.3f}, {0.6f, 0.5f, 0.6f}, {0.62f, 0.62f, 0.65f, 1},
           PartMotion::None, {}, {-10, 60, 12}),
  };
  return m;
}

ModelDesc CrateModel() {
  ModelDesc m;
  m.name = "demo_crate";
  // The band is 0.02 wider than the box on each side; with equal sizes their faces would coincide
  // and flicker.
  m.parts = {
      Part("Box", -1, Primitive::Box, {0, 0.5f, 0}, {1, 1, 1}, {0.72f, 0.52f, 0.3f, 1}),
      Part("Band", -1, Primitive::Box, {0, 0.5f, 0}, {1.04f, 0.16f, 1.04f}, {0.4f, 0.28f, 0.16f, 1}),
  };
  return m;
}

}  // namespace engine::demo
