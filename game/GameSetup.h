#pragma once
// Setting up an Engine to run the game: the one list of every module's content types, and the
// engine systems in frame order. The executable, the tools and the tests all go through here, so
// a new module is added in one place.

namespace engine {
class Content;
class Engine;
}  // namespace engine

namespace game {

// Registers the content types of every engine module and of the game. Safe to call again.
void RegisterAllTypes();

// Adds the systems a game scene needs (physics, navigation, tweens, animation, effects, interface,
// audio, render world), then attaches the loaded content: its scene source, and its layer
// collision table fed to physics. The platform adds drawing on top when there is a window.
void SetUpEngine(engine::Engine& engine, engine::Content& content);

}  // namespace game
