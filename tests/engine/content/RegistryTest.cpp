// The field registry: what a registration records, and the reference remapping it installs.

#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace {

enum class Side { Left, Right };

struct Stage {
  static void DescribeFields(engine::TypeBuilder<Stage>& r);
  int step = 0;
  std::vector<engine::Vec2> ratios;
};
DS_FIELDS(Stage) {
  r.Field("step", &Stage::step).Min(0);
  r.Field("ratios", &Stage::ratios);
}

class Arm : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Arm>& r);
  float reach = 2.5f;
  Side side = Side::Right;
  engine::Ref<engine::GameObject> hand;
};
DS_FIELDS(Arm) {
  r.Field("reach", &Arm::reach).Range(0, 10).Doc("units");
  r.Field("side", &Arm::side);
  r.Field("hand", &Arm::hand);
}

class LongArm : public Arm {
 public:
  static void DescribeFields(engine::TypeBuilder<LongArm>& r);
  std::vector<Stage> stages;
  engine::Ref<Arm> other;
};
DS_FIELDS(LongArm) {
  r.Base<Arm>();
  r.Field("stages", &LongArm::stages);
  r.Field("other", &LongArm::other);
}

struct Stats : engine::Record {
  static void DescribeFields(engine::TypeBuilder<Stats>& r);
  int health = 250;
  Stats* next = nullptr;
};
DS_FIELDS(Stats) {
  r.Field("health", &Stats::health).Min(1);
  r.Field("next", &Stats::next);
}

void RegisterTestTypes() {
  auto& r = engine::Types();
  r.RegisterEnum<Side>("Side", {"Left", "Right"});
  r.RegisterComponent<Arm>();
  r.RegisterComponent<LongArm>();
  r.RegisterRecord<Stats>();
}

TEST(Registry, RecordsFieldsWithKindsRangesAndBaseFields) {
  RegisterTestTypes();
  const engine::TypeDesc* d = engine::Types().FindComponent("LongArm");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->fields.size(), 5u);
  EXPECT_EQ(d->fields[0].name, "reach");
  EXPECT_EQ(d->fields[0].ops->kind, engine::FieldKind::Float);
  EXPECT_EQ(*d->fields[0].max, 10.0);
  EXPECT_EQ(d->fields[1].ops->kind, engine::FieldKind::Enum);
  EXPECT_EQ(d->fields[3].ops->kind, engine::FieldKind::List);
  EXPECT_EQ(d->fields[3].ops->element->kind, engine::FieldKind::Struct);
  EXPECT_EQ(d->fields[4].ops->kind, engine::FieldKind::ComponentRef);
  EXPECT_EQ(engine::TypeOf<LongArm>().name, "LongArm");

  // Field addresses go through the base class correctly.
  LongArm a;
  a.reach = 7.0f;
  void* root = static_cast<engine::Component*>(&a);
  EXPECT_EQ(*static_cast<float*>(d->fields[0].Address(root)), 7.0f);
  const engine::TypeDesc& stage = engine::Types().StructOf(*d->fields[3].ops->element);
  EXPECT_EQ(stage.name, "Stage");
  ASSERT_EQ(stage.fields.size(), 2u);

  engine::Diagnostics diag;
  engine::Types().Validate(diag);
  EXPECT_TRUE(diag.Empty()) << (diag.Empty() ? "" : diag.All()[0].ToString());
}

TEST(Registry, InstantiateRemapsRegisteredRefFields) {
  RegisterTestTypes();
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  engine::GameObject* root = scene.BeginBuild("Root");
  engine::GameObject* hand = scene.CreateObject("Hand", &root->transform());
  auto* arm = root->AddComponent<LongArm>();
  auto* arm2 = hand->AddComponent<Arm>();
  arm->hand = hand;
  arm->other = arm2;
  scene.EndBuild(*root);
  engine::GameObject* copy = scene.Instantiate(*root);
  auto* copiedArm = copy->GetComponent<LongArm>();
  ASSERT_NE(copiedArm, nullptr);
  EXPECT_EQ(copiedArm->hand.Get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(copiedArm->other.Get(), copy->transform().GetChild(0)->gameObject().GetComponent<Arm>());
}

}  // namespace
