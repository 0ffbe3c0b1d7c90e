#pragma once
// The skill kinds and their parts (rings, drone bullets, mines), registered with the content
// registry (called by game::skills::RegisterTypes).

namespace game::skills {

void RegisterKindTypes();

}  // namespace game::skills
