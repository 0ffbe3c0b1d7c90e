/*
 * Ends the tutorial when the character walks into a trigger volume. The first entry sends the
 * drone, stops the character and starts a delayed call; that call stores the finished flag and
 * loads the next scene.
 */
#include "game/tutorial/ExtractPointTrigger.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/flow/StoredValues.h"
#include "game/player/PlayerMovement.h"
#include "game/tutorial/TutorialDrone.h"

namespace game {

DS_FIELDS(ExtractPointTrigger) {
  r.Doc("The tutorial's extraction zone: calls the drone, stops the character, and ends the tutorial a second later.");
  r.Field("drone", &ExtractPointTrigger::drone).Required().Doc("the tutorial's drone");
}

void ExtractPointTrigger::OnTriggerEnter(engine::Collider& other) {
  if (entered_ || !other.CompareTag("Player")) return;
  // Set before anything else, so the character's second collider cannot schedule a second scene
  // load.
  entered_ = true;
  if (TutorialDrone* d = drone.Get()) d->goToPlayer = true;
  // The collider may sit on a child of the character, so its parents are searched before the whole
  // scene.
  PlayerMovement* movement = other.gameObject().GetComponentInParent<PlayerMovement>();
  if (!movement) movement = scene().FindObjectOfType<PlayerMovement>();
  if (movement) {
    movement->StopMovement();
  } else {
    log().Warning("ExtractPointTrigger: no PlayerMovement on the character that entered");
  }
  // The callback holds a Ref and checks it, since the zone may be gone when the delay ends.
  Invoke(
      [self = engine::Ref<ExtractPointTrigger>(this)] {
        if (ExtractPointTrigger* zone = self.Get()) zone->EndTutorial();
      },
      kEndDelaySeconds);
}

void ExtractPointTrigger::EndTutorial() {
  StoredValues::Tutorial.Write(engine().settings(), 1);
  engine().scenes().LoadScene(engine().scenes().ActiveIndex() + 1);
}

}  // namespace game
