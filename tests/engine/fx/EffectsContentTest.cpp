// Effect components as content: every designer field reads from a template.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/AnimationTypes.h"
#include "engine/core/fx/CameraShake.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/EffectsTypes.h"
#include "engine/core/fx/Light.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Polyline.h"
#include "engine/core/fx/Trail.h"

using namespace engine;

namespace {

// Follows one effect template from JSON text to running effects. Types are registered first,
// because both the validation and the loader depend on them; the content is then loaded from
// in-memory files, instantiated into a scene, and its fields are compared with the JSON. After
// that the template is used in two ways: through its prototype, to spawn a popup without an
// instance, and through the instance, which starts inactive and plays once activated. This helper
// turns load problems into text, so a failed load explains itself.
std::string Report(const Content& c) {
  std::ostringstream s;
  c.Problems().Print(s);
  return s.str();
}

TEST(EffectsContent, RegistrationsAreValidAndTemplatesSetTheFields) {
  RegisterAnimationTypes();
  RegisterEffectsTypes();
  Diagnostics registry;
  Types().Validate(registry);
  std::ostringstream s;
  registry.Print(s);
  // Registration mistakes are checked before anything is loaded, so they are not mistaken for
  // errors in the template.
  EXPECT_TRUE(registry.Empty()) << s.str();

  Content content;
  Engine engine;
  // The load must succeed before going on, since the template found below is used without a null
  // check.
  ASSERT_TRUE(content.LoadFiles({
      {"project.json", R"({"scenes": [], "tags": ["Untagged"], "layers": ["Default"]})"},
      {"templates/VFX_BulletHit.json", R"({
        "active": false,
        "components": [
          {"type": "ParticleEmitter", "duration": 0.3, "burstCount": 12, "startLifetime": [0.1, 0.3],
           "startColor": "#ffcc66", "shape": "Cone", "coneAngleDegrees": 40, "stopAction": "Deactivate",
           "simulationSpace": "Custom", "customSpace": "Ring", "maxParticles": 24},
          {"type": "ImpulseSource", "defaultVelocity": [0, 0.2, 0], "shape": "Explosion", "duration": 0.15},
          {"type": "DamageNumbers", "lifetime": 0.6, "criticalColor": [1, 0, 0]},
          {"type": "Light", "intensity": 4},
          {"type": "CreatureLegs", "maxLegs": 10, "allowNewLegs": false}
        ],
        "children": [
          {"name": "Ring"},
          {"name": "Trail", "components": [{"type": "Trail", "time": 0.4, "autodestruct": true}]},
          {"name": "Bolt", "components": [{"type": "LightningBolt", "startObject": ".", "segments": 12, "on": false}]},
          {"name": "Leg", "components": [{"type": "Polyline", "points": [[0, 0, 0], [1, 2, 3]], "useWorldSpace": false}]}
        ]
      })"},
  })) << Report(content);

  GameObject* hit = content.FindTemplate("VFX_BulletHit")->Instantiate(engine.scene());
  ASSERT_NE(hit, nullptr);
  auto* e = hit->GetComponent<ParticleEmitter>();
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->duration, 0.3f);
  EXPECT_EQ(e->burstCount, 12);
  // A two-element JSON array fills a Vec2, here the lower and upper bound of the lifetime.
  EXPECT_EQ(e->startLifetime, Vec2(0.1f, 0.3f));
  // Green is cc, which is 204 of 255, or 0.8: the hex value is scaled to 0..1 with no colour space
  // conversion.
  EXPECT_NEAR(e->startColor.y, 0.8f, 1e-6f);
  EXPECT_EQ(e->shape, EmitterShape::Cone);
  EXPECT_EQ(e->stopAction, StopAction::Deactivate);
  EXPECT_EQ(e->simulationSpace, SimulationSpace::Custom);
  // The name in the JSON must resolve to the child of this very instance, so the object's address
  // is compared and not its name.
  EXPECT_EQ(e->customSpace.Get(), &hit->transform().Find("Ring")->gameObject());
  EXPECT_EQ(e->maxParticles, 24);
  EXPECT_EQ(hit->GetComponent<ImpulseSource>()->shape, ImpulseShape::Explosion);
  EXPECT_EQ(hit->GetComponent<ImpulseSource>()->defaultVelocity, Vec3(0, 0.2f, 0));
  EXPECT_FLOAT_EQ(hit->GetComponent<DamageNumbers>()->lifetime, 0.6f);
  EXPECT_FLOAT_EQ(hit->GetComponent<Light>()->intensity, 4.0f);
  EXPECT_FALSE(hit->GetComponent<CreatureLegs>()->allowNewLegs);
  EXPECT_TRUE(hit->transform().Find("Trail")->gameObject().GetComponent<Trail>()->autodestruct);
  auto* bolt = hit->transform().Find("Bolt")->gameObject().GetComponent<LightningBolt>();
  // The bolt sits on a child, yet "." refers to the root of the template, not to the object that
  // holds the component.
  EXPECT_EQ(bolt->startObject.Get(), hit);
  EXPECT_FALSE(bolt->on);
  auto* line = hit->transform().Find("Leg")->gameObject().GetComponent<Polyline>();
  ASSERT_EQ(line->PositionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vec3(1, 2, 3));

  // A popup template works without an instance: through its prototype.
  const auto* popup = content.FindTemplate("VFX_BulletHit")->Prototype<DamageNumbers>();
  ASSERT_NE(popup, nullptr);
  popup->Spawn(engine, Vec3(1, 3, 2), 0.9f, true);
  // Stops here unless there is exactly one popup, since the next lines index the first. Its
  // lifetime of 0.6 shows that the prototype carries the template's values.
  ASSERT_EQ(Effects::Of(engine).DamagePopups().size(), 1u);
  EXPECT_STREQ(Effects::Of(engine).DamagePopups()[0].text, "0.9");
  EXPECT_FLOAT_EQ(Effects::Of(engine).DamagePopups()[0].lifetime, 0.6f);

  // The pool switches it on: it plays, and its particles follow the ring.
  hit->SetActive(true);
  engine.Step();
  EXPECT_TRUE(e->IsPlaying());
  // The burst of 12 fits under the limit of 24, and one frame of 1/60 s is shorter than the
  // minimum lifetime of 0.1 s, so none has expired yet.
  EXPECT_EQ(e->ParticleCount(), 12);
}

}  // namespace
