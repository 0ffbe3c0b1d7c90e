// Contacts: trigger enter/exit for every pairing of body kinds, enter on joining inside a volume,
// contacts ended from inside callbacks, collision enter, the layer table, delivery to the body's
// object, pairs on one body, switching a collider between trigger and solid, and a dense moving
// crowd against a brute-force check.

#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Events = std::vector<std::string>;

struct Pairing {
  Body still;   // a trigger at the origin
  Body moving;  // passes through it
  bool movingIsTrigger;
};

std::string PairingName(const ::testing::TestParamInfo<Pairing>& info) {
  return std::string(Name(info.param.still)) + "Trigger_" + Name(info.param.moving) +
         (info.param.movingIsTrigger ? "Trigger" : "Solid");
}
void PrintTo(const Pairing& c, std::ostream* os) { *os << PairingName({c, 0}); }

class TriggerPairingTest : public PhysicsTest, public ::testing::WithParamInterface<Pairing> {};

TEST_P(TriggerPairingTest, EnterThenExitOnBothObjects) {
  const Pairing p = GetParam();
  GameObject* still = Sphere("Still", {0.0f, 0.0f, 0.0f}, 1.0f, true, p.still);
  GameObject* moving = Sphere("Moving", {-4.0f, 0.0f, 0.0f}, 0.5f, p.movingIsTrigger, p.moving);
  const Vec3 velocity(6.0f, 0.0f, 0.0f);
  if (p.moving == Body::Dynamic) {
    moving->GetComponent<RigidBody>()->SetVelocity(velocity);
  } else {
    moving->AddComponent<Mover>()->velocity = velocity;
  }

  Steps(25);  // halfway: inside (x = -1)
  EXPECT_EQ(Probe(still).events, (Events{"enter Moving"}));
  EXPECT_EQ(Probe(moving).events, (Events{"enter Still"}));
  EXPECT_NEAR(moving->transform().Position().x, -1.0f, 1e-3f);

  Steps(40);  // through and out (x = 3.8)
  EXPECT_EQ(Probe(still).events, (Events{"enter Moving", "exit Moving"}));
  EXPECT_EQ(Probe(moving).events, (Events{"enter Still", "exit Still"}));
  EXPECT_NEAR(still->transform().Position().x, 0.0f, 1e-5f);
}

std::vector<Pairing> AllPairings() {
  std::vector<Pairing> out;
  for (Body a : {Body::Dynamic, Body::Kinematic, Body::None}) {
    for (Body b : {Body::Dynamic, Body::Kinematic, Body::None}) {
      out.push_back({a, b, false});
      out.push_back({a, b, true});
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerPairingTest, ::testing::ValuesIn(AllPairings()), PairingName);

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, SolidPairsWithoutADynamicBodyReportNothing) {
  GameObject* a = Sphere("A", {0.0f, 0.0f, 0.0f}, 1.0f, false, Body::Kinematic);
  GameObject* b = Sphere("B", {0.5f, 0.0f, 0.0f}, 1.0f, false, Body::None);
  Steps(5);
  EXPECT_TRUE(Probe(a).events.empty());
  EXPECT_TRUE(Probe(b).events.empty());
}

// An object whose collider joins the world while overlapping a trigger reports an enter.
TEST_F(ContactsTest, EnterWhenJoiningInsideAVolume) {
  GameObject* zone = Sphere("Zone", {0.0f, 0.0f, 0.0f}, 2.0f, true);
  Steps(2);

  // Activated inside: built inactive, placed, then switched on.
  GameObject* activated = Object("Activated", {0.5f, 0.0f, 0.0f}, nullptr, false);
  AddBody(activated, Body::Kinematic);
  activated->AddComponent<engine::SphereCollider>();
  activated->AddComponent<ContactProbe>();
  Steps(2);
  EXPECT_TRUE(Probe(zone).events.empty());
  activated->SetActive(true);

  // Created inside.
  Sphere("Created", {-0.5f, 0.0f, 0.0f}, 0.5f, false, Body::None);

  // Collider enabled inside.
  GameObject* enabled = Sphere("Enabled", {0.0f, -1.2f, 0.0f}, 0.5f, false, Body::Dynamic);
  Col(enabled).SetEnabled(false);
  Steps(2);
  Col(enabled).SetEnabled(true);
  Steps(2);

  EXPECT_EQ(Probe(zone).events, (Events{"enter Activated", "enter Created", "enter Enabled"}));
  EXPECT_EQ(Probe(activated).events, (Events{"enter Zone"}));
}

// Deactivating, destroying or disabling ends a contact without an exit; coming back re-enters.
TEST_F(ContactsTest, LeavingIsSilentAndComingBackEntersAgain) {
  GameObject* zone = Sphere("Zone", {0.0f, 0.0f, 0.0f}, 2.0f, true);
  GameObject* a = Sphere("A", {0.5f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);
  GameObject* b = Sphere("B", {-0.5f, 0.0f, 0.0f}, 0.5f, false, Body::None);
  Steps(2);
  EXPECT_EQ(Probe(zone).events, (Events{"enter A", "enter B"}));

  a->SetActive(false);
  Col(b).SetEnabled(false);
  Steps(3);
  EXPECT_EQ(Probe(zone).events, (Events{"enter A", "enter B"}));

  a->SetActive(true);
  Col(b).SetEnabled(true);
  Steps(2);
  EXPECT_EQ(Probe(zone).events, (Events{"enter A", "enter B", "enter A", "enter B"}));

  scene.Destroy(a);
  engine.Step(1);
  Steps(2);
  EXPECT_EQ(Probe(zone).Count("exit A"), 0);
}

// The explosion case: the touched object switches the other collider off inside its enter
// callback, so the other object hears nothing and the pair never enters twice.
TEST_F(ContactsTest, SwitchingTheOtherColliderOffInsideEnterEndsTheContact) {
  GameObject* player = Sphere("Player", {0.0f, 0.0f, 0.0f}, 1.0f, true, Body::Dynamic);
  int hits = 0;
  Probe(player).onEnter = [&](Collider& other) {
    ++hits;
    other.SetEnabled(false);
  };
  GameObject* blast = Sphere("Blast", {5.0f, 0.0f, 0.0f}, 3.0f, true, Body::None);
  Steps(1);
  blast->transform().SetPosition({1.0f, 0.0f, 0.0f});
  Steps(5);
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(Probe(blast).events.empty());
  EXPECT_EQ(Probe(player).events, (Events{"enter Blast"}));
  EXPECT_FALSE(Col(blast).IsJoined());
}

// A callback that deactivates the other object stops the rest of that contact's delivery, and
// later contacts of the same step involving it are skipped too.
TEST_F(ContactsTest, DeactivatingInsideACallbackStopsFurtherDelivery) {
  constexpr int kZones = 7;
  physics.SetLayerCollision(kZones, kZones, false);
  GameObject* first = Sphere("First", {0.0f, 0.0f, 0.0f}, 1.0f, true, Body::None, kZones);
  GameObject* enemy = Sphere("Enemy", {0.0f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);
  GameObject* second = Sphere("Second", {0.2f, 0.0f, 0.0f}, 1.0f, true, Body::None, kZones);
  Probe(first).onEnter = [](Collider& other) { other.gameObject().SetActive(false); };
  // Everyone overlaps from the start; the pairs are reported in creation order.
  Steps(3);
  EXPECT_EQ(Probe(first).events, (Events{"enter Enemy"}));
  EXPECT_TRUE(Probe(enemy).events.empty());
  EXPECT_TRUE(Probe(second).events.empty()) << "second pair involves the deactivated enemy";
}

TEST_F(ContactsTest, CollisionEnterOnLandingOnTheGround) {
  GameObject* ground = Ground();
  GameObject* item = Object("Item", {0.0f, 2.0f, 0.0f});
  AddBody(item, Body::Dynamic, /*gravity=*/true);
  item->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  std::string otherTag;
  auto* probe = item->AddComponent<ContactProbe>();
  probe->onCollision = [&](Collider& other) { otherTag = other.gameObject().tag; };

  Steps(100);
  EXPECT_EQ(probe->events, (Events{"collision Ground"}));
  EXPECT_EQ(otherTag, "Ground");
  EXPECT_EQ(Probe(ground).events, (Events{"collision Item"}));
  EXPECT_NEAR(item->transform().Position().y, 0.5f, 0.05f) << "rests on the ground";
}

TEST_F(ContactsTest, LayerTableFiltersPairs) {
  constexpr int kPlayer = 8, kEnemy = 9, kFog = 10;
  physics.SetLayerCollision(kPlayer, kFog, false);
  EXPECT_FALSE(physics.GetLayerCollision(kFog, kPlayer));
  EXPECT_TRUE(physics.GetLayerCollision(kPlayer, kEnemy));

  GameObject* player = Sphere("Player", {0.0f, 0.0f, 0.0f}, 1.0f, true, Body::Dynamic);
  player->layer = kPlayer;
  GameObject* fog = Sphere("Fog", {0.5f, 0.0f, 0.0f}, 1.0f, true);
  fog->layer = kFog;
  GameObject* enemy = Sphere("Enemy", {-0.5f, 0.0f, 0.0f}, 0.5f, false, Body::Kinematic);
  enemy->layer = kEnemy;
  // Layers written after joining are picked up once the object moves.
  player->transform().SetPosition({0.0f, 0.0f, 0.01f});
  fog->transform().SetPosition({0.5f, 0.0f, 0.01f});
  enemy->transform().SetPosition({-0.5f, 0.0f, 0.01f});
  Steps(3);
  EXPECT_EQ(Probe(player).events, (Events{"enter Enemy"}));
  EXPECT_EQ(Probe(fog).events, (Events{"enter Enemy"}));

  // Moving the enemy to the fog-blind layer ends its contact with the fog silently.
  physics.SetLayerCollision(kEnemy, kFog, false);
  Steps(3);
  EXPECT_EQ(Probe(fog).events, (Events{"enter Enemy"}));
}

// A collider on a child of a body belongs to the body: its contacts also reach the body's
// object, and colliders of one body never pair with each other.
TEST_F(ContactsTest, ChildCollidersReportToTheBodyAndNeverToEachOther) {
  GameObject* root = Object("Character", {0.0f, 0.0f, 0.0f});
  AddBody(root, Body::Dynamic);
  root->AddComponent<engine::CapsuleCollider>();
  root->AddComponent<ContactProbe>();
  GameObject* collector = Object("Collector", {0.0f, 0.0f, 0.0f}, &root->transform());
  auto* collectorCol = collector->AddComponent<engine::SphereCollider>();
  collectorCol->SetTrigger(true);
  collectorCol->SetRadius(1.5f);
  collector->AddComponent<ContactProbe>();
  EXPECT_EQ(Col(collector).AttachedRigidbody(), root->GetComponent<RigidBody>());

  GameObject* gem = Sphere("Gem", {0.0f, 0.0f, 3.0f}, 0.3f, true, Body::Kinematic);
  Steps(2);
  EXPECT_TRUE(Probe(root).events.empty());
  EXPECT_TRUE(Probe(collector).events.empty());

  gem->transform().SetPosition({0.0f, 0.0f, 1.2f});  // inside the collector, clear of the capsule
  Steps(2);
  EXPECT_EQ(Probe(collector).events, (Events{"enter Gem"}));
  EXPECT_EQ(Probe(root).events, (Events{"enter Gem"}));
  EXPECT_EQ(Probe(gem).events, (Events{"enter Collector"}));
}

// An item lands as a solid, then becomes a trigger (its contacts start over as trigger
// contacts), then kinematic so it stays where it is.
TEST_F(ContactsTest, SwitchingSolidToTriggerAtRunTime) {
  GameObject* ground = Ground();
  GameObject* zone = Sphere("Collector", {0.0f, 1.2f, 0.0f}, 1.0f, true);  // clear of the ground
  GameObject* item = Object("Item", {0.0f, 3.0f, 0.0f});
  auto* rb = AddBody(item, Body::Dynamic, true);
  auto* col = item->AddComponent<engine::SphereCollider>();
  item->AddComponent<ContactProbe>();
  Steps(80);
  EXPECT_EQ(Probe(item).events, (Events{"enter Collector", "collision Ground"}));
  EXPECT_EQ(Probe(zone).events, (Events{"enter Item"}));

  Probe(item).events.clear();
  Probe(ground).events.clear();
  col->SetTrigger(true);
  rb->SetKinematic(true);
  const Vec3 rest = item->transform().Position();
  Steps(5);
  EXPECT_EQ(Probe(item).events, (Events{"enter Ground", "enter Collector"}));
  EXPECT_EQ(Probe(ground).events, (Events{"enter Item"}));
  EXPECT_EQ(item->transform().Position(), rest);
}

// A dense crowd of solids moved through their transforms (kinematic bodies and body-less
// colliders, which only ever pair with triggers) while some switch between trigger and solid each
// step: the reported contacts, sphere queries and rays must match a brute-force check every step.
TEST_F(ContactsTest, DenseCrowdSwitchingTriggersMatchesBruteForce) {
  constexpr int kCount = 48;
  constexpr float kRadius = 0.5f, kArea = 7.0f;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> in(-kArea * 0.5f, kArea * 0.5f), step(-0.3f, 0.3f);
  std::vector<GameObject*> crowd;
  std::vector<bool> trigger(kCount, false);
  for (int i = 0; i < kCount; ++i) {
    crowd.push_back(Sphere("S" + std::to_string(i), {in(rng), 0.0f, in(rng)}, kRadius, false,
                           i % 3 == 2 ? Body::None : Body::Kinematic));
  }
  auto index = [&](const std::string& name) { return std::stoi(name.substr(1)); };
  std::set<std::pair<int, int>> touching;  // as told by the events
  for (int round = 0; round < 150; ++round) {
    for (int i = 0; i < kCount; ++i) {
      Vec3 p = crowd[i]->transform().Position() + Vec3(step(rng), 0.0f, step(rng));
      p = glm::clamp(p, Vec3(-kArea * 0.5f, 0.0f, -kArea * 0.5f), Vec3(kArea * 0.5f, 0.0f, kArea * 0.5f));
      crowd[i]->transform().SetPosition(p);
    }
    for (int k = 0; k < 3; ++k) {
      const int i = static_cast<int>(rng() % kCount);
      trigger[i] = !trigger[i];
      Col(crowd[i]).SetTrigger(trigger[i]);
      // The switch ends its contacts silently.
      std::erase_if(touching, [&](const auto& pr) { return pr.first == i || pr.second == i; });
    }
    Steps(1);
    for (int i = 0; i < kCount; ++i) {
      for (const std::string& e : Probe(crowd[i]).events) {
        const int j = index(e.substr(e.find(' ') + 1));
        const std::pair<int, int> key{std::min(i, j), std::max(i, j)};
        if (e.starts_with("enter "))
          touching.insert(key);
        else if (e.starts_with("exit "))
          touching.erase(key);
        else
          ADD_FAILURE() << "round " << round << ": " << e;
      }
      Probe(crowd[i]).events.clear();
    }
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < kCount; ++i) {
      for (int j = i + 1; j < kCount; ++j) {
        const float d = glm::distance(crowd[i]->transform().Position(), crowd[j]->transform().Position());
        if ((trigger[i] || trigger[j]) && d <= 2.0f * kRadius) expected.insert({i, j});
      }
    }
    ASSERT_EQ(touching, expected) << "round " << round;

    const Vec3 centre(in(rng), 0.0f, in(rng));
    std::vector<Collider*> found;
    physics.OverlapSphere(centre, 1.0f, engine::kAllLayers, found);
    std::vector<Collider*> near;
    for (GameObject* o : crowd) {
      if (glm::distance(o->transform().Position(), centre) <= 1.0f + kRadius) near.push_back(&Col(o));
    }
    ASSERT_EQ(found, near) << "round " << round;

    // A ray along +x from outside the crowd hits the nearest solid whose sphere it crosses.
    const float z = in(rng);
    int nearest = -1;
    float nearestX = 1e9f;
    for (int i = 0; i < kCount; ++i) {
      const Vec3 p = crowd[i]->transform().Position();
      const float dz = p.z - z;
      if (trigger[i] || std::abs(dz) >= kRadius) continue;
      const float x = p.x - std::sqrt(kRadius * kRadius - dz * dz);
      if (x < nearestX) nearestX = x, nearest = i;
    }
    engine::RaycastHit hit;
    const bool any = physics.Raycast({-10.0f, 0.0f, z}, {1.0f, 0.0f, 0.0f}, 100.0f, engine::kAllLayers, hit);
    ASSERT_EQ(any, nearest >= 0) << "round " << round;
    if (any) {
      EXPECT_EQ(hit.collider, &Col(crowd[nearest])) << "round " << round;
      EXPECT_NEAR(hit.point.x, nearestX, 1e-2f);
    }
  }
}

}  // namespace
}  // namespace physics_test
