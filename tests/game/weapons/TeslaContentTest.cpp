// The tesla towers of the game's chapter layouts: two in every chapter, each with the three balls
// that power it lying nearby, its zone (and the hero standing at its edge) clear of every obstacle,
// and its strike zone shown by its ring when powered.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/collectables/ElectricBallItem.h"
#include "game/weapons/TeslaTowerController.h"
#include "tests/support/GameWorld.h"

namespace tesla_content_test {
namespace {

float FlatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(TeslaContentTest, EveryChapterLayoutHasTwoTowersClearOfObstaclesWithTheirBalls) {
  const engine::Content* content = testing_support::GameContent();
  ASSERT_NE(content, nullptr);
  for (int chapter = 1; chapter <= 5; ++chapter) {
    const std::string name = "Layout_Ch" + std::to_string(chapter);
    SCOPED_TRACE(name);
    testing_support::GameWorld world;
    const engine::Template* layout = content->FindTemplate(name);
    ASSERT_NE(layout, nullptr);
    engine::GameObject* root = layout->Instantiate(world.engine().scene());
    std::vector<game::TeslaTowerController*> towers;
    root->GetComponentsInChildren(towers);
    std::vector<game::ElectricBallItem*> balls;
    root->GetComponentsInChildren(balls);
    std::vector<engine::BoxCollider*> boxes;
    root->GetComponentsInChildren(boxes);
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_EQ(balls.size(), 6u);
    for (game::TeslaTowerController* tower : towers) {
      const engine::Vec3 at = tower->transform().Position();
      EXPECT_EQ(tower->electricBallToActivate, 3);  // the label always reads n/3
      const auto* zone = tower->gameObject().GetComponent<engine::SphereCollider>();
      ASSERT_TRUE(zone && zone->isTrigger);
      // The hero (radius 1) can stand anywhere at the zone's edge: no obstacle within the zone + 1.
      for (engine::BoxCollider* box : boxes) {
        const engine::Vec3 s = box->Size();
        const float reach = 0.5f * std::hypot(s.x, s.z);
        EXPECT_GT(FlatDistance(box->transform().Position(), at), zone->radius + 1.0f + reach)
            << box->gameObject().name << " is in the zone of " << tower->gameObject().name;
      }
      // Its three balls lie within a few steps of it.
      const long near = std::count_if(balls.begin(), balls.end(), [&](game::ElectricBallItem* b) {
        return FlatDistance(b->transform().Position(), at) < zone->radius + 2.0f;
      });
      EXPECT_EQ(near, 3);
      // The ring grows threefold when powered: zone radius × 3 is the strike zone.
      EXPECT_FLOAT_EQ(zone->radius * 3.0f, tower->detectionRange);
    }
  }
}

}  // namespace
}  // namespace tesla_content_test
