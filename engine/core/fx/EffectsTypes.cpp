/*
 * Puts the effect enums and components into the content type registry in one call, giving each
 * enum value the name that content uses for it.
 */
#include "engine/core/fx/EffectsTypes.h"

#include "engine/content/Registry.h"
#include "engine/core/fx/CameraShake.h"
#include "engine/core/fx/CreatureLegs.h"
#include "engine/core/fx/DamageNumbers.h"
#include "engine/core/fx/Light.h"
#include "engine/core/fx/LightningBolt.h"
#include "engine/core/fx/ParticleEmitter.h"
#include "engine/core/fx/Polyline.h"
#include "engine/core/fx/Trail.h"

namespace engine {

void RegisterEffectsTypes() {
  TypeRegistry& r = Types();
  r.RegisterEnum<SimulationSpace>("SimulationSpace", {"Local", "World", "Custom"});
  r.RegisterEnum<EmitterShape>("EmitterShape", {"Sphere", "Hemisphere", "Cone", "Point"});
  r.RegisterEnum<StopAction>("StopAction", {"None", "Deactivate", "Destroy"});
  // The names stand in the same order as the enumerators in Effects.h, Bump to Rumble, so a shape
  // added there needs its name at the same place here.
  r.RegisterEnum<ImpulseShape>("ImpulseShape", {"Bump", "Recoil", "Explosion", "Rumble"});
  r.RegisterComponent<ParticleEmitter>();
  r.RegisterComponent<Trail>();
  r.RegisterComponent<Polyline>();
  r.RegisterComponent<LightningBolt>();
  r.RegisterComponent<Light>();
  r.RegisterComponent<ImpulseSource>();
  r.RegisterComponent<ImpulseListener>();
  r.RegisterComponent<DamageNumbers>();
  r.RegisterComponent<CreatureLegs>();
}

}  // namespace engine
