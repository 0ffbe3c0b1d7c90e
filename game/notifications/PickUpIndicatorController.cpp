/*
 * Shows pick-up popups that rise and fade, and recycles them through a stock object in the scene.
 * Show takes a root from the stock, finds the popup in it, fills it and so starts the fade
 * routine, while OnUpdate lifts it. Passing maxYPosition ends a popup, not the end of its fade;
 * Finish then gives the root back or destroys it. Kept roots are matched by the address of their
 * template and reset before they are shown again.
 */
#include "game/notifications/PickUpIndicatorController.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"

namespace game {

DS_FIELDS(PickUpItemInfos) {
  r.Field("pickupName", &PickUpItemInfos::pickupName).Required().Doc("the pick-up key");
  r.Field("pickupIcon", &PickUpItemInfos::pickupIcon).Doc("sprite name of the icon");
  r.Field("textColor", &PickUpItemInfos::textColor);
}

DS_FIELDS(PickUpIndicatorController) {
  r.Doc("A pick-up popup: rises, fades out and goes once above maxYPosition.");
  r.Field("moveSpeed", &PickUpIndicatorController::moveSpeed).Min(0).Doc("units per second");
  r.Field("fadeDuration", &PickUpIndicatorController::fadeDuration).Min(0).Doc("seconds");
  r.Field("maxYPosition", &PickUpIndicatorController::maxYPosition).Doc("world height at which the popup goes");
  r.Field("pickupLogo", &PickUpIndicatorController::pickupLogo).Required();
  r.Field("pickupDescription", &PickUpIndicatorController::pickupDescription).Required();
  r.Field("pickUpInfos", &PickUpIndicatorController::pickUpInfos).Doc("icon and text colour per pick-up key");
}

// The stock and the template pointer are not copied. Make sets them afterwards, and a popup that
// never went through Make is destroyed when it finishes.
PickUpIndicatorController::PickUpIndicatorController(const PickUpIndicatorController& other)
    : Component(other),
      moveSpeed(other.moveSpeed),
      fadeDuration(other.fadeDuration),
      maxYPosition(other.maxYPosition),
      pickupLogo(other.pickupLogo),
      pickupDescription(other.pickupDescription),
      pickUpInfos(other.pickUpInfos) {}

void PickUpIndicatorController::OnCreate() {
  // Kept in local space because the popup rises inside its root: Take moves the root to a new
  // place, and this offset puts the popup back where the template had it.
  restLocalPosition_ = transform().LocalPosition();
  if (engine::Image* logo = pickupLogo.Get()) logoAlpha_ = logo->Alpha();
  if (engine::Text* text = pickupDescription.Get()) descriptionAlpha_ = text->Alpha();
}

void PickUpIndicatorController::SetPickUpIndicator(std::string_view pickUpName, std::string_view description) {
  engine::Image* logo = pickupLogo.Get();
  engine::Text* text = pickupDescription.Get();
  // A key without an entry keeps the template's icon and colour.
  for (const PickUpItemInfos& info : pickUpInfos) {
    // The first entry with the key wins; later duplicates are not reached.
    if (info.pickupName != pickUpName) continue;
    if (logo) logo->sprite = info.pickupIcon;
    // The colour only: the opacity is the fade's.
    if (text) text->SetColor(engine::Color(engine::Vec3(info.textColor), text->Alpha()));
    break;
  }
  if (text) text->SetText(description);
  valuesAreSetted = true;
  // Two fades at once would both write the same alphas, so the old one is stopped. The new one
  // starts from the current alpha, not from the template's.
  if (fade_) StopRoutine(fade_);
  fade_ = StartRoutine(Fade());
}

void PickUpIndicatorController::OnUpdate() {
  if (!valuesAreSetted) return;
  engine::Transform& t = transform();
  const engine::Vec3 p = t.Position();
  // The step is capped at kRiseStep: at speed 1.5, a 0.02 s frame rises 0.03 units, while a 1 s
  // frame rises 1 and not 1.5.
  t.SetPosition(
      engine::MoveTowards(p, p + engine::Vec3(0.0f, kRiseStep, 0.0f), moveSpeed * engine().time().DeltaTime()));
  if (t.Position().y > maxYPosition) Finish();
}

// Fades both parts linearly from the alpha they have when it starts: from 0.8 over 1.2 s, the
// alpha after 0.3 s is 0.6. The references are resolved again after each wait, as the parts may be
// gone by then. A duration of 0 skips the loop and hides them at once.
engine::Routine PickUpIndicatorController::Fade() {
  engine::Image* logo = pickupLogo.Get();
  engine::Text* text = pickupDescription.Get();
  const float logoStart = logo ? logo->Alpha() : 0.0f;
  const float textStart = text ? text->Alpha() : 0.0f;
  float elapsed = 0.0f;
  while (elapsed < fadeDuration) {
    elapsed += engine().time().DeltaTime();
    const float t = fadeDuration > 0.0f ? engine::Clamp01(elapsed / fadeDuration) : 1.0f;
    if (engine::Image* l = pickupLogo.Get()) l->SetAlpha(logoStart * (1.0f - t));
    if (engine::Text* d = pickupDescription.Get()) d->SetAlpha(textStart * (1.0f - t));
    co_await engine::NextFrame{};
  }
  if (engine::Image* l = pickupLogo.Get()) l->SetAlpha(0.0f);
  if (engine::Text* d = pickupDescription.Get()) d->SetAlpha(0.0f);
}

void PickUpIndicatorController::Finish() {
  // Cleared first so that OnUpdate no longer moves a popup that has been put away.
  valuesAreSetted = false;
  if (PickUpLabelStock* stock = stock_.Get()) {
    stock->Give(*this);
    return;
  }
  engine::Transform* parent = transform().Parent();
  scene().Destroy(parent ? &parent->gameObject() : &gameObject());
}

void PickUpIndicatorController::ResetForReuse() {
  // Its routines stopped when it was put away.
  fade_ = {};
  valuesAreSetted = false;
  transform().SetLocalPosition(restLocalPosition_);
  if (engine::Image* logo = pickupLogo.Get()) logo->SetAlpha(logoAlpha_);
  if (engine::Text* text = pickupDescription.Get()) text->SetAlpha(descriptionAlpha_);
}

// The caller gets a popup that will be reused: once it has finished, the same object may be
// showing another pick-up.
PickUpIndicatorController* PickUpIndicatorController::Show(engine::Scene& scene, const engine::Template* label,
                                                           engine::Vec3 position, std::string_view pickUpName,
                                                           std::string_view description) {
  if (!label) return nullptr;
  engine::GameObject* root = PickUpLabelStock::Of(scene).Take(*label, position);
  if (!root) return nullptr;
  PickUpIndicatorController* popup = root->GetComponentInChildren<PickUpIndicatorController>();
  if (!popup) {
    // A template without a popup could never finish and go by itself, so its object is removed
    // here.
    scene.Destroy(root);
    return nullptr;
  }
  popup->SetPickUpIndicator(pickUpName, description);
  return popup;
}

PickUpLabelStock& PickUpLabelStock::Of(engine::Scene& scene) {
  // The stock found last serves only its own scene and only while its object lives; otherwise a
  // new one is made and remembered in its place.
  if (PickUpLabelStock* stock = current_.Get(); stock && &stock->scene() == &scene && !stock->ObjectDestroyed()) {
    return *stock;
  }
  engine::GameObject* holder = scene.CreateObject(kObjectName);
  PickUpLabelStock* stock = holder->AddComponent<PickUpLabelStock>();
  stock->free_.reserve(8);
  current_ = stock;
  return *stock;
}

engine::GameObject* PickUpLabelStock::Take(const engine::Template& label, engine::Vec3 position) {
  // Removal moves the last entry into the gap. Walking from the back means that entry has already
  // been examined, so none is skipped.
  for (size_t i = free_.size(); i-- > 0;) {
    if (free_[i].label != &label) continue;
    engine::GameObject* root = free_[i].root.Get();
    free_[i] = free_.back();
    free_.pop_back();
    if (!root) continue;
    root->transform().SetPositionAndRotation(position, engine::kIdentity);
    // The root is still inactive here, hence the search that includes inactive objects. Resetting
    // before activation keeps the last showing's place and alpha from appearing.
    if (auto* popup = root->GetComponentInChildren<PickUpIndicatorController>(true)) popup->ResetForReuse();
    root->SetActive(true);
    return root;
  }
  return Make(label, position);
}

engine::GameObject* PickUpLabelStock::Make(const engine::Template& label, engine::Vec3 position) {
  engine::GameObject* root = label.Instantiate(scene(), position, engine::kIdentity);
  if (!root) return nullptr;
  if (auto* popup = root->GetComponentInChildren<PickUpIndicatorController>()) {
    // Finish needs the stock to give the popup back, and Give needs the template to file it under.
    popup->stock_ = this;
    popup->label_ = &label;
  }
  // Room for a pick-up's name and description as laid out.
  std::vector<engine::Text*> texts;
  root->GetComponentsInChildren<engine::Text>(texts, true);
  for (engine::Text* t : texts) t->ReserveGlyphs(kGlyphRoom);
  return root;
}

void PickUpLabelStock::Warm(const engine::Template& label, int count) {
  // The max keeps a negative count from becoming a huge size. With 2 popups kept and a count of 5,
  // room is made for 15.
  free_.reserve(free_.size() + static_cast<size_t>(std::max(0, count)) + kSpareSlots);
  for (int i = 0; i < count; ++i) {
    engine::GameObject* root = Make(label, engine::Vec3(0.0f));
    if (!root) return;
    root->SetActive(false);
    free_.push_back({&label, root});
  }
}

void PickUpLabelStock::Give(PickUpIndicatorController& popup) {
  // The same choice of root as in Finish: the parent when there is one, else the popup's own
  // object. Take hands this root out again.
  engine::Transform* parent = popup.transform().Parent();
  engine::GameObject& root = parent ? parent->gameObject() : popup.gameObject();
  root.SetActive(false);
  free_.push_back({popup.label_, &root});
}

}  // namespace game
