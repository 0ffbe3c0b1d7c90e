/*
 * Keeps a turning ring of slots and manages the throwing stars in them. Slots are objects under
 * the pivot, and AddShuriken fills the first empty one, taking a spent star from stock_ before
 * instantiating another. RemoveShuriken hands a star out, and ReturnSpentStar later puts it back
 * into the stock. A slot counts as filled while one of its children has a Shuriken, so parenting
 * decides which slots are free.
 */
#include "game/skills/ShirukensParent.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/skills/RingPlacement.h"
#include "game/skills/Shuriken.h"

namespace game {

DS_FIELDS(ShirukensParent) {
  r.Doc("The shuriken ring: slots evenly on a turning circle around the pivot, a star in each.");
  r.Field("shirukenPrefab", &ShirukensParent::shirukenPrefab)
      .Required()
      .Doc("one throwing star (Shuriken on its root)");
  r.Field("centralObject", &ShirukensParent::centralObject).Doc("centre of the ring");
  r.Field("shirukenParent", &ShirukensParent::shirukenParent).Required().Doc("the turning pivot");
  r.Field("initialShirukenCount", &ShirukensParent::initialShirukenCount)
      .Min(0)
      .Max(100)
      .Doc("slots, each with a star, at start");
  r.Field("radius", &ShirukensParent::radius).Min(0).Doc("units");
  r.Field("rotationSpeed", &ShirukensParent::rotationSpeed).Doc("degrees per second");
  r.Check([](const ShirukensParent& c, engine::CheckContext& ctx) {
    CheckRingPrefab<Shuriken>(c.shirukenPrefab, "/shirukenPrefab", "Shuriken", ctx);
  });
}

ShirukensParent::ShirukensParent(const ShirukensParent& other)
    : Component(other),
      shirukenPrefab(other.shirukenPrefab),
      centralObject(other.centralObject),
      shirukenParent(other.shirukenParent),
      initialShirukenCount(other.initialShirukenCount),
      radius(other.radius),
      rotationSpeed(other.rotationSpeed) {}

void ShirukensParent::OnStart() {
  // The K developer key stops the ring and then restores its speed from this copy.
  originalRotatingSpeed = rotationSpeed;
  const size_t expected = RingCapacity(initialShirukenCount);
  rotatingObjects.reserve(expected);
  stock_.reserve(expected);
  for (int i = 0; i < initialShirukenCount; ++i) {
    // The slot must come before its star, because AddShuriken does nothing without an empty slot.
    // In the reverse order, a count of 3 would give three slots but only two stars.
    AddRotatingObject();
    AddShuriken();
  }
  PositionObjects();
}

void ShirukensParent::OnUpdate() {
  RingDeveloperKeys(
      engine().input(), rotationSpeed, originalRotatingSpeed, radius,
      [this] {
        AddRotatingObject();
        AddShuriken();
      },
      [this] { PositionObjects(); });
  RotateObjects();
}

void ShirukensParent::OnDestroy() {
  // Stars in the stock are the ring's own; thrown ones finish on their own.
  if (scene().IsUnloading()) return;
  for (const engine::Ref<engine::GameObject>& ref : stock_) {
    if (engine::GameObject* star = ref.Get()) scene().Destroy(star);
  }
  stock_.clear();
}

void ShirukensParent::AddShuriken() {
  for (const engine::Ref<engine::GameObject>& ref : rotatingObjects) {
    engine::GameObject* slot = ref.Get();
    if (!slot || StarIn(*slot)) continue;
    // A spent star from the stock first; a new one only while the stock is empty.
    Shuriken* star = nullptr;
    // Entries whose object is gone or has no Shuriken are dropped on the way, so the loop ends
    // with a usable star or an empty stock.
    while (!star && !stock_.empty()) {
      engine::GameObject* spare = stock_.back().Get();
      stock_.pop_back();
      star = spare ? spare->GetComponent<Shuriken>() : nullptr;
    }
    if (star) {
      star->PutOnRing(*slot);
    } else {
      if (!shirukenPrefab) return;
      // Instantiating under the slot is what makes StarIn see it as filled. A new star is also
      // given its ring, while a reused one only goes through PutOnRing.
      engine::GameObject* made = shirukenPrefab->Instantiate(scene(), &slot->transform());
      star = made ? made->GetComponent<Shuriken>() : nullptr;
      if (!star) return;
      star->SetRing(this);
    }
    ++totalShirukenCounter;
    return;
  }
}

// The star returned is still a child of its slot. The caller has to move it out before the next
// call, or the same star is found again and the counter drops twice for it.
engine::GameObject* ShirukensParent::RemoveShuriken() {
  for (const engine::Ref<engine::GameObject>& ref : rotatingObjects) {
    engine::GameObject* slot = ref.Get();
    if (engine::GameObject* star = slot ? StarIn(*slot) : nullptr) {
      --totalShirukenCounter;
      return star;
    }
  }
  return nullptr;
}

void ShirukensParent::AddRotatingObject() {
  engine::GameObject* pivot = shirukenParent.Get();
  if (!pivot) return;
  engine::GameObject* slot = scene().CreateObject(std::to_string(rotatingObjectCounter), &pivot->transform());
  AddRotatingObject(*slot);
  ++rotatingObjectCounter;
}

void ShirukensParent::AddRotatingObject(engine::GameObject& object) {
  rotatingObjects.emplace_back(&object);
  // One more object changes the spacing for all of them: going from 3 to 4 narrows it from 120 to
  // 90 degrees.
  PositionObjects();
}

void ShirukensParent::PositionObjects() { PlaceRing(centralObject, shirukenParent, rotatingObjects, radius); }

void ShirukensParent::RotateObjects() {
  // Scaling by the frame time keeps the speed in degrees per second: at 90, a frame of 0.02
  // seconds turns the ring by 1.8 degrees.
  TurnRing(centralObject, shirukenParent, rotatingObjects, rotationSpeed * engine().time().DeltaTime());
}

// Leaves totalShirukenCounter alone, since RemoveShuriken lowered it when the star was handed out;
// AddShuriken raises it again on reuse.
void ShirukensParent::ReturnSpentStar(engine::GameObject& star) {
  star.SetActive(false);
  stock_.emplace_back(&star);
}

// Looks only at direct children and returns the first that has a Shuriken, so other objects may
// hang in a slot without filling it.
engine::GameObject* ShirukensParent::StarIn(engine::GameObject& slot) const {
  const engine::Transform& t = slot.transform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    engine::GameObject& child = t.GetChild(i)->gameObject();
    if (child.GetComponent<Shuriken>()) return &child;
  }
  return nullptr;
}

}  // namespace game
