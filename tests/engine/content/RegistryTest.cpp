// The field registry: what a registration records, and the reference remapping it installs.

#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace {

enum class RegSide { Left, Right };

// RegisterTestTypes never names this struct. The registry learns of it through the element type of
// RegLongArm::stages, and the first test looks it up by way of that field.
struct RegStage {
  static void DescribeFields(engine::TypeBuilder<RegStage>& r);
  int step = 0;
  std::vector<engine::Vec2> ratios;
};
DS_FIELDS(RegStage) {
  r.Field("step", &RegStage::step).Min(0);
  r.Field("ratios", &RegStage::ratios);
}

class RegArm : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<RegArm>& r);
  float reach = 2.5f;
  RegSide side = RegSide::Right;
  engine::Ref<engine::GameObject> hand;
};
DS_FIELDS(RegArm) {
  r.Field("reach", &RegArm::reach).Range(0, 10).Doc("units");
  r.Field("side", &RegArm::side);
  r.Field("hand", &RegArm::hand);
}

class RegLongArm : public RegArm {
 public:
  static void DescribeFields(engine::TypeBuilder<RegLongArm>& r);
  std::vector<RegStage> stages;
  engine::Ref<RegArm> other;
};
// Base comes first because the test reads fields by position: RegArm's reach, side and hand at 0
// to 2, then stages at 3 and other at 4.
DS_FIELDS(RegLongArm) {
  r.Base<RegArm>();
  r.Field("stages", &RegLongArm::stages);
  r.Field("other", &RegLongArm::other);
}

// The next field points to the record's own type, so RegStats is referred to while its own fields
// are still being described.
struct RegStats : engine::Record {
  static void DescribeFields(engine::TypeBuilder<RegStats>& r);
  int health = 250;
  RegStats* next = nullptr;
};
DS_FIELDS(RegStats) {
  r.Field("health", &RegStats::health).Min(1);
  r.Field("next", &RegStats::next);
}

// Both tests call this before anything else, so either one can run alone.
void RegisterTestTypes() {
  auto& r = engine::Types();
  // The names are given without values, so they must follow the order of the enumerators: Left is
  // 0 and Right is 1.
  r.RegisterEnum<RegSide>("RegSide", {"Left", "Right"});
  r.RegisterComponent<RegArm>();
  r.RegisterComponent<RegLongArm>();
  r.RegisterRecord<RegStats>();
}

TEST(Registry, RecordsFieldsWithKindsRangesAndBaseFields) {
  RegisterTestTypes();
  const engine::TypeDesc* d = engine::Types().FindComponent("RegLongArm");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->fields.size(), 5u);
  EXPECT_EQ(d->fields[0].name, "reach");
  EXPECT_EQ(d->fields[0].ops->kind, engine::FieldKind::Float);
  EXPECT_EQ(*d->fields[0].max, 10.0);
  EXPECT_EQ(d->fields[1].ops->kind, engine::FieldKind::Enum);
  EXPECT_EQ(d->fields[3].ops->kind, engine::FieldKind::List);
  EXPECT_EQ(d->fields[3].ops->element->kind, engine::FieldKind::Struct);
  EXPECT_EQ(d->fields[4].ops->kind, engine::FieldKind::ComponentRef);
  EXPECT_EQ(engine::TypeOf<RegLongArm>().name, "RegLongArm");

  // Field addresses go through the base class correctly.
  RegLongArm a;
  a.reach = 7.0f;
  // Address receives an untyped pointer, so the conversion to Component* has to happen while the
  // compiler still knows the object's type.
  void* root = static_cast<engine::Component*>(&a);
  EXPECT_EQ(*static_cast<float*>(d->fields[0].Address(root)), 7.0f);
  const engine::TypeDesc& stage = engine::Types().StructOf(*d->fields[3].ops->element);
  EXPECT_EQ(stage.name, "RegStage");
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
  auto* arm = root->AddComponent<RegLongArm>();
  auto* arm2 = hand->AddComponent<RegArm>();
  // Both references stay inside the tree being built, one to an object and one to a component.
  // hand is inherited from RegArm and other is RegLongArm's own, so the test covers remapping for
  // both.
  arm->hand = hand;
  arm->other = arm2;
  scene.EndBuild(*root);
  engine::GameObject* copy = scene.Instantiate(*root);
  auto* copiedArm = copy->GetComponent<RegLongArm>();
  ASSERT_NE(copiedArm, nullptr);
  // The expected object is the copy's own child; a reference copied unchanged would still lead to
  // the original Hand.
  EXPECT_EQ(copiedArm->hand.Get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(copiedArm->other.Get(), copy->transform().GetChild(0)->gameObject().GetComponent<RegArm>());
}

}  // namespace
