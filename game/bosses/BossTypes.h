#pragma once
// Registers the bosses' components and the AttackType enum with the content registry.

namespace game::bosses {

void RegisterTypes();

}  // namespace game::bosses
