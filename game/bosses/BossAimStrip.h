#pragma once
// The strip a boss draws on the ground while it aims is the arena's DynamicRectangleMeshGenerator,
// a child of the boss's aim indicator: the boss puts its moving end back on its start point
// (ResetEnPointPosition) when an aim begins, freezes it (updateAimIndicator false) when the shot is
// taken and lets it follow again when the shot's animation ends. These calls are the only places a
// boss touches the generator. An indicator without a strip is still shown and hidden.

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game::bosses {

// The rectangle generator among the children of `aimIndicator` (its own object included), or null.
engine::Component* FindAimStrip(engine::GameObject& aimIndicator);
void ResetAimStrip(engine::Component* strip);
void SetAimStripFollowing(engine::Component* strip, bool follow);

}  // namespace game::bosses
