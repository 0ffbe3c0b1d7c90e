/*
 * Turns banner requests into hidden, filled objects and releases them from a queue on a game-time
 * timer. A request looks its name up in the table, takes a banner from the stock or builds one,
 * fills it and queues it; OnUpdate later pops the oldest, activates it and starts its slide. At
 * the end of the slide the banner comes back through ReturnBanner into the stock that TakeBanner
 * draws from.
 */
#include "game/notifications/NotificationManager.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/notifications/NotificationPrefabController.h"
#include "game/records/NotificationScriptable.h"

namespace game {

DS_FIELDS(NotificationManager) {
  r.Doc("Queues the level's banners and shows them one at a time.");
  r.Field("notifDatas", &NotificationManager::notifDatas).Required().Doc("the banner table");
  r.Field("notificationSpawnInterval", &NotificationManager::notificationSpawnInterval)
      .Min(0)
      .Doc("minimum seconds between two banners");
  r.Field("canvas", &NotificationManager::canvas).Required().Doc("parent of the banners");
  r.Field("notificationStartPoint", &NotificationManager::notificationStartPoint).Required();
  r.Field("notificationEndPoint", &NotificationManager::notificationEndPoint).Required();
  r.Field("notificationPrefab", &NotificationManager::notificationPrefab)
      .Required()
      .Doc("the banner template, with a NotificationPrefabController on its root");
  // A missing template is left to Required above. Requests fill and slide a banner through the
  // controller on its root, so a template without one is rejected here.
  r.Check([](const NotificationManager& m, engine::CheckContext& ctx) {
    if (m.notificationPrefab && !m.notificationPrefab->Prototype<NotificationPrefabController>()) {
      ctx.Error("/notificationPrefab", "must have a NotificationPrefabController on its root (template \"" +
                                           m.notificationPrefab->Name() + "\" has none)");
    }
  });
}

// Members not listed keep their in-class defaults, so a copy starts with no banners made and its
// timer at 0 until OnStart fills it.
NotificationManager::NotificationManager(const NotificationManager& other)
    : Component(other),
      notifDatas(other.notifDatas),
      notificationSpawnInterval(other.notificationSpawnInterval),
      canvas(other.canvas),
      notificationStartPoint(other.notificationStartPoint),
      notificationEndPoint(other.notificationEndPoint),
      notificationPrefab(other.notificationPrefab) {}

void NotificationManager::OnCreate() { Instance = this; }

void NotificationManager::OnStart() {
  // The first banner of the level shows as soon as it is asked for.
  notifTimer = notificationSpawnInterval;
  notificationQueue.Reserve(8);
  stock_.reserve(8);
  // These banners carry no table entry yet, so they go to the stock and not to the queue. The
  // first failure ends the loop.
  for (int i = 0; i < kPrewarmedBanners; ++i) {
    engine::GameObject* banner = MakeBanner();
    if (!banner) break;
    banner->SetActive(false);
    stock_.push_back(banner);
  }
}

void NotificationManager::OnUpdate() {
  if (!thereIsNotification) return;
  notifTimer += engine().time().DeltaTime();
  if (!(notifTimer >= notificationSpawnInterval)) return;
  // The excess is dropped, not carried over: with an interval of 2.5, a timer that reaches 2.6
  // shows a banner and the next one still needs a full 2.5.
  notifTimer = 0.0f;
  while (!notificationQueue.Empty()) {
    engine::GameObject* banner = notificationQueue.Pop().Get();
    if (!banner) continue;  // destroyed while it waited: the next one takes its turn
    banner->SetActive(true);
    if (auto* controller = banner->GetComponent<NotificationPrefabController>()) {
      if (engine::GameObject* end = notificationEndPoint.Get()) controller->SpawnNotif(end->transform());
    }
    break;
  }
  // Worked out from the queue itself, since skipping destroyed banners can remove more than one
  // entry in a frame.
  thereIsNotification = !notificationQueue.Empty();
}

// Only queues the banner; even when the timer is already full, it is OnUpdate that shows it. An
// unknown name or a missing table logs a warning and leaves the queue as it was.
void NotificationManager::SetAndSpawnNewNotification(std::string_view notifName) {
  const NotificationContainer* entry = notifDatas ? notifDatas->Find(notifName) : nullptr;
  if (!entry) {
    log().Warning("NotificationManager: no banner named \"" + std::string(notifName) +
                  "\" in the table; nothing shown");
    return;
  }
  engine::GameObject* banner = TakeBanner();
  if (!banner) return;
  auto* controller = banner->GetComponent<NotificationPrefabController>();
  if (controller) controller->SetNotification(entry->notifIcon, entry->notifText, entry->notifBGColor);
  notificationQueue.Push(banner);
  // MakeBanner does not hide what it makes, so a new banner is hidden here until its turn.
  banner->SetActive(false);
  thereIsNotification = !notificationQueue.Empty();
}

// Expects a banner that is not already in the stock: duplicates are not checked for, and a second
// entry would let two requests fill the same object.
void NotificationManager::ReturnBanner(engine::GameObject& banner) {
  banner.SetActive(false);
  stock_.push_back(&banner);
}

engine::GameObject* NotificationManager::TakeBanner() {
  engine::GameObject* banner = nullptr;
  // Takes the banner returned last, dropping entries whose object has been destroyed on the way.
  while (!banner && !stock_.empty()) {
    banner = stock_.back().Get();
    stock_.pop_back();
  }
  if (!banner) return MakeBanner();
  engine::Transform* parent = canvas ? &canvas->transform() : nullptr;
  if (banner->transform().Parent() != parent) banner->transform().SetParent(parent, true);
  // The last slide left the banner at the end point, so it is put back. The start point is read on
  // each take and may therefore move during the level.
  const engine::Vec3 start =
      notificationStartPoint ? notificationStartPoint->transform().Position() : banner->transform().Position();
  banner->transform().SetPositionAndRotation(start, engine::kIdentity);
  // Has to happen before SetNotification, which reads the background's current alpha as the
  // opacity to show it at.
  if (auto* controller = banner->GetComponent<NotificationPrefabController>()) controller->ResetForReuse();
  return banner;
}

engine::GameObject* NotificationManager::MakeBanner() {
  if (!notificationPrefab) {
    if (!warnedNoTemplate_) {
      warnedNoTemplate_ = true;
      log().Warning("NotificationManager: no banner template; no banner is shown");
    }
    return nullptr;
  }
  const engine::Vec3 start =
      notificationStartPoint ? notificationStartPoint->transform().Position() : engine::Vec3(0.0f);
  engine::Transform* parent = canvas ? &canvas->transform() : nullptr;
  engine::GameObject* banner = notificationPrefab->Instantiate(scene(), start, engine::kIdentity, parent);
  if (!banner) return nullptr;
  // Placed after it is made: its layout places an interface object by its anchors when it starts.
  banner->transform().SetPositionAndRotation(start, engine::kIdentity);
  ++made_;
  // The owner is what brings the banner back to the stock; without one it is destroyed when its
  // slide ends.
  if (auto* controller = banner->GetComponent<NotificationPrefabController>()) controller->SetOwner(this);
  return banner;
}

}  // namespace game
