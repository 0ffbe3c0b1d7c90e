#pragma once
// The character's fall from the level drone: detached from the drone, it drops to the ground in
// 2 seconds (ease-in quint), then raises OnCharacterLanded, which frees movement, firing, the
// health bar and the spawner, with a landing effect and a camera shake. A level that starts with
// the character on the ground raises the landing event as soon as the character starts.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class ImpulseSource;
}

namespace game {

class PlayerDropFromDrone : public engine::Component {
 public:
  // After the behaviours that subscribe to OnCharacterLanded when they start (default priority 0),
  // so a ground start's landing event reaches them; before the GameManager's OnGameStart.
  static constexpr int kStartPriority = 50;
  static void DescribeFields(engine::TypeBuilder<PlayerDropFromDrone>& r);

  // Switched on at landing.
  engine::Ref<engine::GameObject> landingVFX;
  // Emits one impulse with its own settings at landing.
  engine::Ref<engine::ImpulseSource> impulseSource;
  // The level starts with the character already on the ground.
  bool onGroundStart = false;

  static constexpr float kFallSeconds = 2.0f;

  void OnStart() override;

  void DropDrone();
  void OnLanded();
  void GroundStart();
};

}  // namespace game
