#pragma once
// The demo's procedural models, built in code (content/models/ will describe the game's).

#include "engine/core/render/Model.h"

namespace engine::demo {

ModelDesc HeroModel();
ModelDesc GruntModel();
ModelDesc TreeModel();
ModelDesc RockModel();
ModelDesc CrateModel();

}  // namespace engine::demo
