#pragma once
// The autoplay bot: plays the game through the scripted input back end, as a person with one
// finger would. It looks at what is on screen and in the world — the visible buttons and where
// they are, the character, enemies, enemy shots, fog, pick-ups and zones on the ground — and acts
// only by touching: taps on buttons, drags of the on-screen joystick (or, without a joystick on
// screen, the movement keys). It never calls into the game.
//
// Each frame, in the engine's input phase (reading the state the last frame left):
//   buttons   every visible, interactable button that is the front-most receiver at its centre
//             on a screen layer is a candidate once it has been on screen for a reaction time
//             (0.25..0.75 s, drawn per appearance). One candidate, drawn from the bot's own seeded
//             generator, is tapped: the joystick is let go for a frame, then press and release at
//             the button's centre. A button is tapped once per appearance (again only after 5 s).
//             Buttons whose object name says pause, settings, quit, exit or skip are left alone. So any
//             new window or panel (skill offers, chest, revive, end panels, menus) is played
//             without knowing it.
//   moving    with the character on the ground, 16 directions and standing still are scored
//             over the next 0.3 s and 0.7 s: crowding by enemies (each enemy's push grows as it
//             comes closer; their last motion is extrapolated), enemy shots' extrapolated paths,
//             fog volumes (objects tagged "Fog"), walls and the arena's edge (the navigation
//             grid's clearance), a pull toward the nearest pick-up ("Gem" tags, the "Collectable"
//             layer) or zone ("Interactable" layer: chests, stands) that is not crowded (a zone
//             already stood in counts only when no pick-up is left), a pull back into firing
//             range of the nearest enemy when nothing threatens, and a little inertia. A big enemy
//             (a boss: a body 2 units wide or more) is not run from but fought from a ring just
//             outside its reach and inside the weapons' range. An enemy that has stood still for a
//             second beyond the weapons' range is waiting, not chasing: it does not crowd. With no enemy
//             near, the bot walks straight into a zone's middle and onto a pick-up within 4 units. The best
//             direction is held on the joystick at full deflection; standing still lets go.
//   scanning  what exists is gathered every 6 frames (one walk over the live objects); positions
//             are read every frame from the kept references.
//
// The bot's random stream is its own (seeded from the run's seed), so it never changes the
// game's draws, and the same seed gives the same run. Steady frames allocate nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Joystick;
}  // namespace engine

namespace app {

class AutoplayBot {
 public:
  struct Stats {
    long taps = 0;          // buttons tapped
    long movingFrames = 0;  // frames with the joystick (or keys) held
    long scans = 0;
  };

  AutoplayBot(engine::Engine& engine, uint64_t seed);
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  // Gives the engine a scripted input back end driven by this bot; the bot must outlive the
  // engine's frames.
  void Attach();
  // One frame's touches, from the state of the last frame.
  void Decide(uint64_t frame, engine::InputFrame& input);

  const Stats& GetStats() const { return stats_; }
  // Stands: taps what it would tap (a level-up's choices among them) but never walks.
  void StandStill(bool on) { standStill_ = on; }
  // The direction the bot holds (world x, z; zero while standing).
  engine::Vec2 HeldDirection() const { return direction_; }
  // Wall time spent deciding, in seconds (part of the frames' cost).
  double DecideSeconds() const { return decideSeconds_; }

  static constexpr int kScanFrames = 6;
  static constexpr int kMoveFrames = 3;
  static constexpr int kZoneDoneFrames = 180;
  static constexpr float kZoneReach = 1.5f;

 private:
  struct Tracked {
    engine::Ref<engine::GameObject> object;
    // The object's handle, to match scans: unlike its address it is never reused by a later object.
    uint64_t key = 0;
    engine::Vec2 position{0.0f};  // world x, z
    engine::Vec2 velocity{0.0f};  // per second, from the last two frames
    float body = 0.9f;            // how near it may come, units (enemies)
    float stillSeconds = 0.0f;    // how long it has not moved
    bool seen = false;
  };
  struct Box {
    engine::Vec2 min{0.0f}, max{0.0f};
  };
  struct ButtonState {
    engine::Ref<engine::Button> button;
    uint64_t firstSeen = 0;  // frame it (re)appeared
    uint64_t readyAt = 0;    // frame from which it may be tapped
    uint64_t tappedAt = 0;   // frame of the last tap, 0: never in this appearance
    bool visible = false;
  };
  bool standStill_ = false;
  enum class Touch { Free, Joystick, TapRelease, TapPress, TapUp };

  void Scan();
  void ScanObject(engine::GameObject& object, bool underScreenCanvas, int depth);
  void TrackMotion(std::vector<Tracked>& list, float dt);
  void RefreshButtons(uint64_t frame);
  bool ButtonScreenPoint(const engine::Button& button, engine::Vec2& point) const;
  engine::Button* ChooseButton(uint64_t frame);
  engine::Vec2 ChooseDirection();
  float Score(engine::Vec2 from, engine::Vec2 dir, float speed, const Tracked* goal) const;
  const Tracked* ChooseGoal(engine::Vec2 hero) const;
  bool JoystickPoint(engine::Vec2& origin, float& radiusPixels) const;

  engine::Engine& engine_;
  engine::Random random_;
  Stats stats_;
  double decideSeconds_ = 0.0;

  // What the last scan found.
  engine::Ref<engine::GameObject> hero_;
  engine::Ref<engine::Joystick> joystick_;
  std::vector<Tracked> enemies_;
  std::vector<Tracked> shots_;
  std::vector<Tracked> pickups_;
  std::vector<Tracked> zones_;
  std::vector<Tracked> previous_[4];  // the last scan's lists, sorted by key
  std::vector<engine::Ref<engine::GameObject>> fogObjects_;
  std::vector<Box> fog_;
  std::vector<engine::Button*> buttonsFound_;
  std::vector<ButtonState> buttons_;
  std::vector<engine::Button*> candidates_;
  int enemyProjectileLayer_ = -1;
  int collectableLayer_ = -1;
  int interactableLayer_ = -1;
  float heroSpeed_ = 6.0f;
  float fireRange_ = 10.0f;

  // Touch state.
  Touch touch_ = Touch::Free;
  engine::Vec2 tapPoint_{0.0f};
  engine::Ref<engine::Button> tapping_;
  engine::Vec2 direction_{0.0f};  // world x, z; zero: standing
  engine::Vec2 lastHeroPosition_{0.0f};
  engine::Vec2 heroPosition_{0.0f};
  bool heroKnown_ = false;
  int stuckFrames_ = 0;
  engine::Vec2 blockedDirection_{0.0f};
  int blockedFrames_ = 0;
  // How long the character has stood in each zone of the scene: a zone stood in for
  // kZoneDoneFrames has done what it does (opened its panel, called its drone), and the bot walks
  // on to the next one, unless every zone is done.
  struct ZoneVisit {
    engine::Ref<engine::GameObject> zone;
    int frames = 0;
  };
  void TrackZoneVisits();
  bool ZoneDone(const Tracked& zone) const;
  std::vector<ZoneVisit> zoneVisits_;
  uint64_t lastFrame_ = 0;
};

}  // namespace app
