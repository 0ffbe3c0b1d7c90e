#pragma once
// The level's banners: a request queues a hidden banner filled from the table, and the queue is
// shown one banner at a time, at least notificationSpawnInterval seconds of game time apart, in
// the order requested. The first banner of a level shows at once; later, the interval is counted
// only while something waits, so a request after a quiet spell waits one full interval.
//
// Banners are made from the template on the canvas and kept for reuse once their slide ends, so a
// level makes only as many as were ever out at once.

#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/enemies/PoolQueue.h"

namespace engine {
class Template;
}

namespace game {

struct NotificationScriptable;

class NotificationManager : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<NotificationManager>& r);

  // Banners made when the manager starts, ready for the first requests.
  static constexpr int kPrewarmedBanners = 3;

  NotificationScriptable* notifDatas = nullptr;
  // Seconds of game time between two banners.
  float notificationSpawnInterval = 2.5f;
  float notifTimer = 0.0f;
  // The queue is not empty.
  bool thereIsNotification = false;
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> notificationStartPoint;
  engine::Ref<engine::GameObject> notificationEndPoint;
  // Carries a NotificationPrefabController on its root.
  const engine::Template* notificationPrefab = nullptr;
  // Filled, hidden banners waiting to be shown, oldest first.
  PoolQueue<engine::Ref<engine::GameObject>> notificationQueue;

  // The last one created.
  static inline engine::Ref<NotificationManager> Instance;

  NotificationManager() = default;
  // Designer fields only: a copy has its own queue and stock.
  NotificationManager(const NotificationManager& other);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void SetAndSpawnNewNotification(std::string_view notifName);

  // A banner whose slide has ended: hidden and kept for the next request.
  void ReturnBanner(engine::GameObject& banner);
  // Banners made so far (waiting, showing or kept).
  int BannersMade() const { return made_; }

 private:
  engine::GameObject* TakeBanner();
  engine::GameObject* MakeBanner();

  std::vector<engine::Ref<engine::GameObject>> stock_;
  int made_ = 0;
  bool warnedNoTemplate_ = false;
};

}  // namespace game
