/*
 * Builds and drives a small test level around one engine. The constructor installs a scripted
 * input source that reads the pointer and key fields back whenever the engine asks for a frame, so
 * the input helpers only change state and the next step acts on it. AddCharacter assembles the
 * hero and fills the public pointers, which stay null until then; the trigger reset therefore
 * needs a character first.
 */
#include "PlayerWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/AimSolver.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/anim/AnimatorController.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameModule.h"
#include "game/player/Aimer.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/player/PlayerMovement.h"

namespace player_test {

// The machine is loaded on the first call and shared by later ones. A failed load is kept as well:
// the failure is reported once, in the test that made the first call, and later callers get null.
std::shared_ptr<const engine::AnimatorController> PlayerMachine() {
  static std::shared_ptr<const engine::AnimatorController> machine = [] {
    // Without the variable the path is relative, so the tests must run from the directory that
    // holds content.
    const char* dir = std::getenv("DS_CONTENT_DIR");
    const std::string path = std::string(dir ? dir : "content") + "/animators/player/PlayerAnimator.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    engine::AnimatorControllerDesc desc;
    std::vector<engine::AnimatorProblem> problems;
    std::shared_ptr<const engine::AnimatorController> built;
    if (engine::ParseAnimatorController(text.str(), desc, problems)) {
      built = engine::AnimatorController::Build(desc, &problems);
    }
    for (const engine::AnimatorProblem& p : problems) ADD_FAILURE() << path << ": " << p.path << ": " << p.message;
    EXPECT_NE(built, nullptr) << "cannot read " << path;
    return built;
  }();
  return machine;
}

World::World() : physics(engine.AddSystem<engine::PhysicsWorld>(engine)) {
  game::RegisterGameTypes();
  // The callback captures this, so the World must stay at one address while its engine lives.
  engine.input().SetBackend(std::make_unique<engine::ScriptedInput>([this](uint64_t, engine::InputFrame& f) {
    f.pointerPressed = pointer_;
    f.pointerPosition = pointerPosition_;
    f.moveAxis = keys_;
  }));
  engine::UiSystem::AddTo(engine);
  engine::GameObject* stick = engine.scene().CreateObject("Joystick");
  joystick = stick->AddComponent<engine::Joystick>();
  joystick->radius = 100.0f;
}

World::~World() = default;

engine::GameObject* World::AddCharacter(const CharacterSetup& setup) {
  engine::Scene& scene = engine.scene();
  player = scene.BeginBuild("Player");
  player->tag = "Player";
  player->transform().SetPosition(setup.position);
  body = player->AddComponent<engine::RigidBody>();
  body->useGravity = false;
  // The level has no floor, so gravity is off and the height is frozen; the body stays at the y
  // given in the setup.
  body->constraints = engine::kFreezeRotation | engine::kFreezePositionY;
  movement = player->AddComponent<game::PlayerMovement>();
  if (setup.withDetector) {
    detection = player->AddComponent<game::PlayerEnemyDetection>();
    detection->enemyLayer = kEnemyMask;
  }
  model = scene.CreateObject("Model", &player->transform());
  animator = model->AddComponent<engine::Animator>(PlayerMachine());
  keeper = scene.CreateObject("DirectionKeeper", &player->transform());
  movement->currentPlayer = model;
  movement->directionKeeper = keeper;
  movement->movementSpeed = setup.movementSpeed;
  movement->rotationSpeed = setup.rotationSpeed;
  movement->canMove = setup.canMove;
  // Wired only here because the model is created after the detector; without a detector the
  // pointer is null, and the aimers below receive that null too.
  if (detection) detection->rotatingObject = model;
  if (setup.withArms) {
    for (Arm* arm : {&right, &left}) {
      const bool isRight = arm == &right;
      const float x = isRight ? 0.3f : -0.3f;
      const std::string side = isRight ? "Right" : "Left";
      arm->shoulder = scene.CreateObject(side + "Shoulder", &model->transform());
      arm->shoulder->transform().SetLocalPosition(engine::Vec3(x, 1.42f, 0.0f));
      arm->hand = scene.CreateObject(side + "Hand", &arm->shoulder->transform());
      arm->hand->transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, 0.5f));
      arm->rest = scene.CreateObject(side + "AimRest", &model->transform());
      arm->rest->transform().SetLocalPosition(engine::Vec3(x, 1.3f, 4.0f));
      // The aim point starts at the same place as the rest point but hangs from the player rather
      // than the model, so turning the model moves the rest point and leaves this one behind.
      arm->aimPoint = scene.CreateObject(side + "AimPoint", &player->transform());
      arm->aimPoint->transform().SetLocalPosition(engine::Vec3(x, 1.3f, 4.0f));
      arm->solver = arm->shoulder->AddComponent<engine::AimSolver>();
      arm->solver->SetEnabled(false);
      arm->solver->target = arm->aimPoint;
      arm->solver->SetAimTransform(&arm->hand->transform());
      arm->aimer = arm->shoulder->AddComponent<game::Aimer>();
      arm->aimer->armSide = isRight ? game::ArmSide::Right : game::ArmSide::Left;
      // The ranges mirror each other, so both arms can cover -20 to 20 degrees.
      arm->aimer->minAngle = isRight ? -20.0f : -90.0f;
      arm->aimer->maxAngle = isRight ? 90.0f : 20.0f;
      arm->aimer->defaultAimTransform = arm->rest;
      arm->aimer->aimSmoother = arm->aimPoint;
      arm->aimer->aimSmootherSpeed = 30.0f;
      arm->aimer->aimSolver = arm->solver;
      arm->aimer->enemyDetection = detection;
    }
  }
  scene.EndBuild(*player);
  return player;
}

// The layer is the same whatever the tag, and matches the detector's mask: layer 4 gives 1 << 4 =
// 16.
engine::GameObject* World::AddEnemy(const std::string& name, engine::Vec3 position, const std::string& tag,
                                    float radius) {
  engine::GameObject* o = engine.scene().BeginBuild(name);
  o->tag = tag;
  o->layer = kEnemyLayer;
  o->transform().SetPosition(position);
  auto* sphere = o->AddComponent<engine::SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = radius;
  engine.scene().EndBuild(*o);
  return o;
}

void World::PutJoystickOnScreen() { joystick->gameObject().AddComponent<engine::Canvas>(); }

// The first press starts at the origin, so the drag position equals the offset: axes (0, 0.5) with
// radius 100 drag to (0, 50). Further calls move the held stick without pressing again.
void World::Press(engine::Vec2 axes) {
  pointer_ = true;
  if (!joystick->IsPressed()) joystick->PointerDown(engine::Vec2(0.0f));
  joystick->PointerDrag(axes * joystick->radius);
}

void World::Release() {
  pointer_ = false;
  joystick->PointerUp();
}

void World::StepSeconds(float seconds) {
  // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number loses none. At
  // 1/60 s a frame, 0.01 s gives 1 step and 0.005 s gives 0.
  engine.Step(static_cast<int>(seconds / engine.options().fixedFrameSeconds + 0.5f));
}

void World::ClearTriggers() {
  for (const char* t : {"Run", "Idle", "Fire", "Dead", "Hang"}) animator->ResetTrigger(t);
}

}  // namespace player_test
