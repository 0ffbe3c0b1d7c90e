// Machines as content: content/animators/<Name>.json files, named by Animator.controller.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/anim/AnimationTypes.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/anim/AnimatorController.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Keys are paths below content/, the prefix the reports put in front of them. The machine text
// alone varies between tests. The template refers to it by file name without the extension, and
// the "." of its AimSolver is a path from the template's root, so it resolves to the enemy object
// itself.
std::map<std::string, std::string> Files(const std::string& machine) {
  return {
      {"project.json", R"({"scenes": [], "tags": ["Untagged"], "layers": ["Default"]})"},
      {"animators/LittleEnemyAnimator.json", machine},
      {"templates/LittleEnemy.json", R"({
        "components": [{"type": "Animator", "controller": "LittleEnemyAnimator", "speed": 2}],
        "children": [{"name": "RightShoulder", "components": [{"type": "AimSolver", "target": ".", "chainLength": 2}]}]
      })"},
  };
}

std::string Report(const Content& c) {
  std::ostringstream s;
  c.Problems().Print(s);
  return s.str();
}

TEST(AnimatorContent, TemplatesNameMachineFilesAndGetTheirFields) {
  RegisterAnimationTypes();
  Content content;  // content-owned machines outlive the engine's animators
  Engine engine;
  testing_support::LogCapture logs(engine.log());
  // There is no defaultState, so the machine starts in Run0, the first state listed. The
  // transition has no "from" and can therefore be taken from Run0.
  ASSERT_TRUE(content.LoadFiles(Files(R"({
    "parameters": [{"name": "Run0", "type": "trigger"}, {"name": "Die", "type": "trigger"}],
    "states": [{"name": "Run0", "length": 0.8},
               {"name": "Die", "length": 0.6, "loop": false,
                "events": [{"function": "OnDeathAnimationCallBack", "time": 0.55}]}],
    "transitions": [{"to": "Die", "trigger": "Die", "canTransitionToSelf": true}]
  })")))
      << Report(content);
  const auto* machine = content.FindAsset<AnimatorController>("LittleEnemyAnimator");
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->Name(), "LittleEnemyAnimator");

  GameObject* enemy = content.FindTemplate("LittleEnemy")->Instantiate(engine.scene());
  auto* anim = enemy->GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->Controller(), machine);
  EXPECT_FLOAT_EQ(anim->speed, 2.0f);
  EXPECT_EQ(anim->CurrentStateName(), "Run0");
  anim->SetTrigger("Die");
  engine.Step();
  EXPECT_EQ(anim->CurrentStateName(), "Die");
  auto* solver = enemy->transform().Find("RightShoulder")->gameObject().GetComponent<AimSolver>();
  ASSERT_NE(solver, nullptr);
  // The reference must point at this instance and not at the template it was built from.
  EXPECT_EQ(solver->target.Get(), enemy);
  EXPECT_EQ(solver->chainLength, 2);

  // No component of the template handles the event, so the complaint in the log is the evidence
  // that it fired. Its time, 0.55, lies inside the 0.6 s state, and sixty frames are more than
  // enough to pass it.
  engine.Step(60);
  logs.ExpectContains("Animation event 'OnDeathAnimationCallBack' of state 'Die'");
}

TEST(AnimatorContent, ABrokenMachineFileIsReportedWithFileAndPath) {
  RegisterAnimationTypes();
  Content content;
  // The machine is wrong on its own, before a template uses it, so the problem must carry the
  // machine file's path and the place inside it.
  EXPECT_FALSE(content.LoadFiles(Files(R"({"states": [{"name": "Run0", "length": -1}]})")));
  EXPECT_NE(Report(content).find(
                "content/animators/LittleEnemyAnimator.json: /states/0/length: must be > 0 seconds (got -1)"),
            std::string::npos)
      << Report(content);
}

}  // namespace
