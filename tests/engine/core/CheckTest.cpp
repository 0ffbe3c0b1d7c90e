// DS_CHECK: fatal in the test programs (and debug builds); in a release build each failing check
// reports once and the caller refuses the misuse and carries on.

#include <gtest/gtest.h>

#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Runs a test body with the release behaviour, restoring the test programs' fatal checks after.
class ReleaseChecks : public ::testing::Test {
 protected:
  void SetUp() override { SetChecksFatal(false); }
  void TearDown() override { SetChecksFatal(true); }
};

bool FailingCheck(int value) { return DS_CHECK(value > 0, "value must be positive"); }

TEST(Check, IsFatalInTestsWithFileLineAndMessage) {
  EXPECT_TRUE(ChecksFatal());
  EXPECT_TRUE(FailingCheck(1));
  EXPECT_DEATH(FailingCheck(0), "CheckTest.cpp:[0-9]+: check failed: value must be positive \\(value > 0\\)");
}

TEST(Check, MisuseTheEngineDetectsDies) {
  EXPECT_DEATH(
      {
        Engine engine;
        GameObject* parent = engine.scene().CreateObject("Parent");
        GameObject* child = engine.scene().CreateObject("Child");
        child->transform().SetParent(&parent->transform());
        parent->transform().SetParent(&child->transform());
      },
      "its own ancestor");
  EXPECT_DEATH(
      {
        HandleTable table;
        const Handle h = table.Add(nullptr);
        table.Remove(h);
        table.Remove(h);
      },
      "removed already");
}

TEST_F(ReleaseChecks, ReportOnceAndLetTheCallerRefuse) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FailingCheck(0));
  EXPECT_FALSE(FailingCheck(-1));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("value must be positive"), std::string::npos) << err;
  EXPECT_EQ(err.find("value must be positive"), err.rfind("value must be positive")) << "reported twice: " << err;

  // A refused cycle leaves the hierarchy as it was; a second removal of a handle leaves the table whole.
  testing::internal::CaptureStderr();
  Engine engine;
  GameObject* parent = engine.scene().CreateObject("Parent");
  GameObject* child = engine.scene().CreateObject("Child");
  child->transform().SetParent(&parent->transform());
  parent->transform().SetParent(&child->transform());
  EXPECT_EQ(parent->transform().Parent(), nullptr);
  EXPECT_EQ(child->transform().Parent(), &parent->transform());
  HandleTable table;
  const Handle h = table.Add(nullptr);
  table.Remove(h);
  table.Remove(h);
  EXPECT_EQ(table.LiveCount(), 0u);
  const Handle a = table.Add(nullptr);
  const Handle b = table.Add(nullptr);
  EXPECT_NE(a.index, b.index) << "a slot was freed twice";
  testing::internal::GetCapturedStderr();
}

}  // namespace
