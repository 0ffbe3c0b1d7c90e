#pragma once
// The hero's ultimate ability: a run of `ultiTime` seconds started from the HUD's button (or the
// developer key U), during which the hero is shielded, cannot fire and runs faster. The base keeps
// the clock and the clean-up `disableTime` seconds after a run; the shape of the ability (the
// rolling sphere) is a subclass.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerSkillController;

class Ulti : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Ulti>& r);

  // Seconds between the end of a run and the clean-up.
  float disableTime = 2.0f;
  // Seconds one run lasts.
  float ultiTime = 7.0f;
  // Seconds left of the run; back to ultiTime after every run.
  float ultiTimer = 0.0f;
  bool ultiInitiated = false;
  engine::Ref<PlayerSkillController> playerSkillController;

  static constexpr float kUltiDamage = 500.0f;

  Ulti() = default;
  // Designer fields only: a copy starts idle.
  Ulti(const Ulti& other) : engine::Component(other), disableTime(other.disableTime), ultiTime(other.ultiTime) {}

  float CurrentUltiTimeToRemain() const { return ultiTimer; }

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  virtual void InitiliazeUlti();
  virtual void UltiStarted();
  virtual void UltiFinished();
  virtual void DisableUlti();

  // Ultimates started since the object was made (the run summary reads it).
  int UltisUsed() const { return ultisUsed_; }

 protected:
  int ultisUsed_ = 0;
};

}  // namespace game
