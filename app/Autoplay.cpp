#include "app/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Joystick.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/player/PlayerEnemyDetection.h"
#include "game/player/PlayerMovement.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kDirections = 16;
// Points along each candidate direction, seconds ahead, and their weights.
constexpr float kLookAhead[] = {0.25f, 0.5f, 1.0f, 1.6f, 2.4f};
constexpr float kLookAheadWeight[] = {1.0f, 1.0f, 0.8f, 0.6f, 0.4f};
constexpr float kGoalSeconds = 0.5f;
constexpr float kZoneApproach = 12.0f;  // within this of a zone's middle the bot walks straight in
constexpr float kZoneMiddle = 0.4f;     // and stands once this close
constexpr float kZoneCalm = 6.0f;       // unless an enemy is this close
constexpr float kPickUpReach = 4.0f;    // within this of a pick-up the bot walks straight onto it
constexpr float kEnemyReach = 18.0f;    // enemies farther than this do not count
constexpr float kEnemyBody = 0.9f;      // enemy radius plus the character's
// A big enemy (a body this wide or more: a boss) strikes far beyond its body; the bot keeps out of
// that reach, as a player who has seen it swing would, and fires from just inside its weapons' range.
constexpr float kBigEnemyRadius = 1.0f;
constexpr float kBigEnemyBody = 5.6f;
constexpr float kBossRingWeight = 1.5f;
constexpr float kMinEnemySpeed = 2.5f;  // enemies standing still still start running
// ...unless one has stood this long out of the weapons' reach: it waits for the character to come.
constexpr float kWaitingSeconds = 1.0f;
constexpr float kStillSpeed = 0.05f;
constexpr float kMaxEnemySpeed = 9.0f;
constexpr float kCrowdWeight = 4.0f;
constexpr float kCalm = 0.5f;
constexpr float kOpenGround = 4.0f;  // clearance below this counts as close to a wall
constexpr float kOpenWeight = 1.5f;
constexpr float kInertia = 2.0f;  // below this crowding the bot seeks a fight
constexpr float kShotDanger = 1.6f;
constexpr float kFogMargin = 1.5f;
constexpr float kWallClearance = 0.6f;
constexpr float kGoalCrowd = 4.0f;      // a pick-up with an enemy this close is left for later
constexpr float kNewZonePull = 15.0f;   // a zone not yet stood in counts as this much nearer
constexpr uint64_t kRetapFrames = 300;  // a button still there is tapped again after 5 s
constexpr int kMaxDepth = 64;

bool NameSays(std::string_view name, std::string_view word) {
  if (word.size() > name.size()) return false;
  for (size_t i = 0; i + word.size() <= name.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && std::tolower(static_cast<unsigned char>(name[i + k])) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// Buttons a player leaves alone while playing: they stop or leave the game, or skip what it teaches.
bool LeftAlone(const engine::GameObject& o) {
  for (std::string_view w : {"pause", "setting", "quit", "exit", "skip"}) {
    if (NameSays(o.name, w)) return true;
  }
  return false;
}

// A button that shuts a panel or turns its offer down: a player uses what the panel offers first
// (a revive it can pay for is taken).
bool Closes(const engine::GameObject& o) { return NameSays(o.name, "close") || NameSays(o.name, "finish"); }

bool IsEnemyTag(const std::string& tag) { return tag == "Enemy" || tag == "BossEnemy" || tag == "LittleEnemy"; }

Vec2 Flat(Vec3 p) { return {p.x, p.z}; }

Vec2 DirectionAt(int i) {
  const float a = static_cast<float>(i) * (2.0f * 3.14159265f / kDirections);
  return {std::cos(a), std::sin(a)};
}

float DistanceToBox(Vec2 p, const Vec2& mn, const Vec2& mx) {
  const float dx = std::max({mn.x - p.x, 0.0f, p.x - mx.x});
  const float dz = std::max({mn.y - p.y, 0.0f, p.y - mx.y});
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, uint64_t seed)
    : engine_(engine), random_(seed * 0x9E3779B97F4A7C15ull + 0xB07ull) {
  for (auto* v : {&enemies_, &shots_, &pickups_, &zones_}) v->reserve(512);
  for (auto& v : previous_) v.reserve(512);
  buttons_.reserve(32);
  buttonsFound_.reserve(32);
  candidates_.reserve(32);
  fogObjects_.reserve(16);
  fog_.reserve(16);
  zoneVisits_.reserve(16);
}

void AutoplayBot::Attach() {
  engine_.input().SetBackend(std::make_unique<engine::ScriptedInput>(
      [this](uint64_t frame, engine::InputFrame& input) { Decide(frame, input); }));
}

void AutoplayBot::Decide(uint64_t frame, engine::InputFrame& input) {
  const auto t0 = std::chrono::steady_clock::now();
  const float dt = engine_.options().fixedFrameSeconds;
  if (frame == 0 || frame % kScanFrames == 0 || frame < lastFrame_) Scan();
  lastFrame_ = frame;

  // The character and the world's moving things, from the references the last scan kept.
  heroKnown_ = false;
  if (engine::GameObject* hero = hero_.Get(); hero && hero->ActiveInHierarchy()) {
    heroPosition_ = Flat(hero->transform().Position());
    heroKnown_ = true;
  }
  TrackMotion(enemies_, dt);
  TrackMotion(shots_, dt);
  TrackMotion(pickups_, dt);
  TrackMotion(zones_, dt);
  TrackZoneVisits();
  RefreshButtons(frame);

  input.moveAxis = Vec2(0.0f);
  switch (touch_) {
    case Touch::TapRelease:  // the joystick was let go last frame; now the tap
      touch_ = Touch::TapPress;
      input.pointerPressed = true;
      input.pointerPosition = tapPoint_;
      break;
    case Touch::TapPress:
      touch_ = Touch::TapUp;
      input.pointerPressed = false;
      input.pointerPosition = tapPoint_;
      break;
    case Touch::TapUp:
    case Touch::Free:
    case Touch::Joystick: {
      if (touch_ == Touch::TapUp) touch_ = Touch::Free;
      if (engine::Button* b = ChooseButton(frame)) {
        tapping_ = b;
        ++stats_.taps;
        if (touch_ == Touch::Joystick || input.pointerPressed) {
          touch_ = Touch::TapRelease;
          input.pointerPressed = false;
        } else {
          touch_ = Touch::TapPress;
          input.pointerPressed = true;
          input.pointerPosition = tapPoint_;
        }
        break;
      }
      if (frame % kMoveFrames == 0 || touch_ == Touch::Free)
        direction_ = heroKnown_ && !standStill_ ? ChooseDirection() : Vec2(0.0f);
      const bool wantMove = engine::IsNonZero(Vec3(direction_, 0.0f));
      Vec2 origin;
      float radius = 0.0f;
      if (wantMove && JoystickPoint(origin, radius)) {
        if (touch_ != Touch::Joystick) {
          // The press sets where the floating joystick sits; the drag starts next frame.
          touch_ = Touch::Joystick;
          input.pointerPressed = true;
          input.pointerPosition = origin;
        } else {
          // Screen y grows downward; the world's +Z is up the screen.
          input.pointerPressed = true;
          input.pointerPosition = origin + Vec2(direction_.x, -direction_.y) * radius;
        }
        ++stats_.movingFrames;
      } else {
        if (touch_ == Touch::Joystick) input.pointerPressed = false;
        touch_ = Touch::Free;
        if (wantMove && !joystick_.Get()) {
          // No joystick on screen: the movement keys, as on a desktop.
          input.moveAxis = direction_;
          ++stats_.movingFrames;
        }
      }
      break;
    }
  }

  if (heroKnown_) lastHeroPosition_ = heroPosition_;
  decideSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void AutoplayBot::Scan() {
  ++stats_.scans;
  if (enemyProjectileLayer_ < 0) {
    if (auto* content = engine_.GetSystem<engine::ContentSystem>()) {
      const engine::ProjectSettings& project = content->content().Project();
      enemyProjectileLayer_ = project.LayerIndex("EnemyProjectile");
      collectableLayer_ = project.LayerIndex("Collectable");
      interactableLayer_ = project.LayerIndex("Interactable");
    }
  }
  // Rescan from scratch, then carry over the motion estimates of what was there before.
  std::vector<Tracked>* lists[] = {&enemies_, &shots_, &pickups_, &zones_};
  for (int i = 0; i < 4; ++i) {
    previous_[i].swap(*lists[i]);
    lists[i]->clear();
    std::sort(previous_[i].begin(), previous_[i].end(),
              [](const Tracked& a, const Tracked& b) { return a.key < b.key; });
  }
  hero_ = engine::Ref<engine::GameObject>();
  joystick_ = engine::Ref<engine::Joystick>();
  fogObjects_.clear();
  buttonsFound_.clear();
  for (engine::GameObject* root : engine_.scene().Roots()) {
    if (root->ActiveInHierarchy()) ScanObject(*root, false, 0);
  }
  for (int i = 0; i < 4; ++i) {
    const std::vector<Tracked>& old = previous_[i];
    for (Tracked& t : *lists[i]) {
      auto it = std::lower_bound(old.begin(), old.end(), t.key, [](const Tracked& a, uint64_t k) { return a.key < k; });
      if (it != old.end() && it->key == t.key) {
        t.position = it->position;
        t.velocity = it->velocity;
        t.stillSeconds = it->stillSeconds;
      }
    }
  }
  // Buttons: keep the appearance state of those still live, add the new ones.
  for (engine::Button* b : buttonsFound_) {
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [b](const ButtonState& s) { return s.button.Get() == b; });
    if (it == buttons_.end()) {
      ButtonState s;
      s.button = b;
      buttons_.push_back(s);
    }
  }
  buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(),
                                [&](const ButtonState& s) {
                                  const engine::Button* b = s.button.Get();
                                  return !b || std::find(buttonsFound_.begin(), buttonsFound_.end(), b) ==
                                                   buttonsFound_.end();
                                }),
                 buttons_.end());
  if (engine::GameObject* hero = hero_.Get()) {
    if (const auto* movement = hero->GetComponent<game::PlayerMovement>()) {
      if (movement->movementSpeed > 0.0f) heroSpeed_ = movement->movementSpeed;
    }
    // The detection ring on the ground shows how far the weapons reach.
    if (const auto* detection = hero->GetComponent<game::PlayerEnemyDetection>()) {
      if (detection->detectionRange > 0.0f) fireRange_ = detection->detectionRange;
    }
  }
  fog_.clear();
  for (const auto& ref : fogObjects_) {
    engine::GameObject* o = ref.Get();
    if (!o) continue;
    const auto* box = o->GetComponent<engine::BoxCollider>();
    const engine::Transform& t = o->transform();
    const Vec3 c = box ? box->Center() : Vec3(0.0f);
    const Vec3 h = (box ? box->Size() : Vec3(1.0f)) * 0.5f;
    Box b;
    b.min = Vec2(1e9f);
    b.max = Vec2(-1e9f);
    for (int i = 0; i < 4; ++i) {
      const Vec3 corner = c + Vec3((i & 1) ? h.x : -h.x, 0.0f, (i & 2) ? h.z : -h.z);
      const Vec2 w = Flat(t.TransformPoint(corner));
      b.min = glm::min(b.min, w);
      b.max = glm::max(b.max, w);
    }
    fog_.push_back(b);
  }
}

void AutoplayBot::ScanObject(engine::GameObject& o, bool underScreenCanvas, int depth) {
  auto track = [&o](std::vector<Tracked>& list) {
    Tracked t;
    t.object = &o;
    const engine::Handle h = t.object.GetHandle();
    t.key = (static_cast<uint64_t>(h.index) << 32) | h.generation;
    t.position = Flat(o.transform().Position());
    t.seen = true;
    list.push_back(t);
  };
  bool descend = true;
  if (o.tag == "Player" && !hero_.Get()) {
    hero_ = &o;
  } else if (IsEnemyTag(o.tag)) {
    track(enemies_);
    const auto* capsule = o.GetComponent<engine::CapsuleCollider>();
    if (capsule && capsule->Radius() >= kBigEnemyRadius) enemies_.back().body = kBigEnemyBody;
    descend = false;  // an enemy's parts are not separate things
  } else if (o.tag == "Fog") {
    fogObjects_.push_back(engine::Ref<engine::GameObject>(&o));
  } else if (o.tag == "Gem" || (collectableLayer_ >= 0 && o.layer == collectableLayer_)) {
    track(pickups_);
    descend = false;
  } else if (enemyProjectileLayer_ >= 0 && o.layer == enemyProjectileLayer_) {
    track(shots_);
    descend = false;
  } else if (interactableLayer_ >= 0 && o.layer == interactableLayer_) {
    track(zones_);
  }
  bool screenUi = underScreenCanvas;
  for (const auto& c : o.Components()) {
    auto* ui = dynamic_cast<engine::UiBehaviour*>(c.get());
    if (!ui) continue;
    switch (ui->Role()) {
      case engine::UiRole::Canvas: {
        const auto* canvas = static_cast<const engine::Canvas*>(ui);
        screenUi = !canvas->IsWorldSpace();
        if (!screenUi) descend = false;  // world-space labels and bars take no touches
        break;
      }
      case engine::UiRole::Button:
        if (screenUi && ui->IsActiveAndEnabled()) buttonsFound_.push_back(static_cast<engine::Button*>(ui));
        break;
      case engine::UiRole::Joystick:
        if (screenUi && ui->IsActiveAndEnabled() && !joystick_.Get()) joystick_ = static_cast<engine::Joystick*>(ui);
        break;
      default: break;
    }
  }
  if (!descend || depth >= kMaxDepth) return;
  const engine::Transform& t = o.transform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    engine::GameObject& child = t.GetChild(i)->gameObject();
    if (child.ActiveSelf()) ScanObject(child, screenUi, depth + 1);
  }
}

void AutoplayBot::TrackMotion(std::vector<Tracked>& list, float dt) {
  for (Tracked& t : list) {
    const engine::GameObject* o = t.object.Get();
    if (!o || !o->ActiveInHierarchy()) {
      t.seen = false;
      continue;
    }
    const Vec2 p = Flat(o->transform().Position());
    t.velocity = dt > 0.0f ? (p - t.position) / dt : Vec2(0.0f);
    // A jump (a pooled object placed elsewhere) is not motion.
    if (glm::length(t.velocity) > 60.0f) t.velocity = Vec2(0.0f);
    t.position = p;
    t.stillSeconds = glm::length(t.velocity) < kStillSpeed ? t.stillSeconds + dt : 0.0f;
    t.seen = true;
  }
}

void AutoplayBot::RefreshButtons(uint64_t frame) {
  for (ButtonState& s : buttons_) {
    const engine::Button* b = s.button.Get();
    Vec2 point;
    const bool visible = b && b->IsActiveAndEnabled() && b->IsInteractable() && ButtonScreenPoint(*b, point);
    if (visible && !s.visible) {
      // A new appearance: a person needs a moment to see it and reach for it.
      s.firstSeen = frame;
      s.readyAt = frame + static_cast<uint64_t>(random_.Range(15, 46));
      s.tappedAt = 0;
    }
    s.visible = visible;
  }
}

bool AutoplayBot::ButtonScreenPoint(const engine::Button& button, Vec2& point) const {
  const auto* rect = button.gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  Vec3 corners[4];
  rect->GetWorldCorners(corners);
  const Vec2 screen = engine_.input().ScreenSize();
  const Vec3 c = (corners[0] + corners[2]) * 0.5f;
  // Screen canvases' world space is pixels with y up from the bottom; the pointer's y goes down.
  point = Vec2(c.x, screen.y - c.y);
  if (point.x < 0.0f || point.y < 0.0f || point.x > screen.x || point.y > screen.y) return false;
  const engine::UiSystem* ui = engine::UiSystem::Of(engine_);
  // What a finger there would touch: only the front-most receiver, e.g. not a button under a panel.
  return ui && ui->ReceiverAt(point) == &button;
}

engine::Button* AutoplayBot::ChooseButton(uint64_t frame) {
  candidates_.clear();
  // A close button waits while anything else on screen can still be tapped.
  bool othersShown = false;
  for (const ButtonState& s : buttons_) {
    const engine::Button* b = s.button.Get();
    if (b && s.visible && !LeftAlone(b->gameObject()) && !Closes(b->gameObject())) othersShown = true;
  }
  for (ButtonState& s : buttons_) {
    engine::Button* b = s.button.Get();
    if (!b || !s.visible || frame < s.readyAt) continue;
    if (s.tappedAt != 0 && frame < s.tappedAt + kRetapFrames) continue;
    if (LeftAlone(b->gameObject())) continue;
    if (othersShown && Closes(b->gameObject())) continue;
    candidates_.push_back(b);
  }
  if (candidates_.empty()) return nullptr;
  engine::Button* chosen = candidates_[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates_.size())))];
  for (ButtonState& s : buttons_) {
    if (s.button.Get() == chosen) s.tappedAt = frame;
  }
  ButtonScreenPoint(*chosen, tapPoint_);
  return chosen;
}

bool AutoplayBot::JoystickPoint(Vec2& origin, float& radiusPixels) const {
  const engine::Joystick* stick = joystick_.Get();
  if (!stick || !stick->IsActiveAndEnabled()) return false;
  const auto* rect = stick->gameObject().GetComponent<engine::RectTransform>();
  if (!rect || rect->Size().x <= 0.0f) return false;
  Vec3 corners[4];
  rect->GetWorldCorners(corners);
  const Vec2 screen = engine_.input().ScreenSize();
  const float widthPixels = corners[2].x - corners[0].x;
  const float scale = widthPixels / rect->Size().x;
  radiusPixels = stick->radius * scale;
  // Where a right thumb rests: the lower part of the joystick's area, as far from the edges as the
  // drag needs.
  const Vec2 lo(corners[0].x, corners[0].y), hi(corners[2].x, corners[2].y);
  Vec2 p(lo.x + (hi.x - lo.x) * 0.5f, lo.y + (hi.y - lo.y) * 0.3f);
  p = glm::clamp(p, lo + Vec2(radiusPixels), glm::max(lo + Vec2(radiusPixels), hi - Vec2(radiusPixels)));
  origin = Vec2(p.x, screen.y - p.y);
  const engine::UiSystem* ui = engine::UiSystem::Of(engine_);
  return ui && ui->ReceiverAt(origin) == stick;
}

const AutoplayBot::Tracked* AutoplayBot::ChooseGoal(Vec2 hero) const {
  const Tracked* best = nullptr;
  float bestDistance = 1e9f;
  bool skipDone = false;
  auto consider = [&](const std::vector<Tracked>& list, float bias) {
    for (const Tracked& t : list) {
      if (!t.seen || (skipDone && ZoneDone(t))) continue;
      bool crowded = false;
      for (const Tracked& e : enemies_) {
        if (e.seen && glm::distance(e.position, t.position) < kGoalCrowd) {
          crowded = true;
          break;
        }
      }
      if (crowded) continue;
      bool inFog = false;
      for (const Box& f : fog_) inFog = inFog || DistanceToBox(t.position, f.min, f.max) < kFogMargin;
      if (inFog) continue;
      const float d = glm::distance(hero, t.position) + bias;
      if (d < bestDistance) {
        bestDistance = d;
        best = &t;
      }
    }
  };
  consider(pickups_, 0.0f);
  bool allDone = true;
  for (const Tracked& z : zones_) allDone = allDone && (!z.seen || ZoneDone(z));
  // A zone not yet stood in (a chest, a weapon stand) competes with the pick-ups by distance, as a
  // player goes for the chest rather than the last coin; zones already done only without pick-ups.
  skipDone = !allDone;
  if (!allDone || !best) consider(zones_, allDone ? 0.0f : -kNewZonePull);
  return best;
}

void AutoplayBot::TrackZoneVisits() {
  // Zones of a scene that has gone read empty.
  zoneVisits_.erase(
      std::remove_if(zoneVisits_.begin(), zoneVisits_.end(), [](const ZoneVisit& v) { return !v.zone.Get(); }),
      zoneVisits_.end());
  if (!heroKnown_) return;
  for (const Tracked& z : zones_) {
    if (!z.seen || glm::distance(heroPosition_, z.position) > kZoneReach) continue;
    engine::GameObject* zone = z.object.Get();
    if (!zone) continue;
    auto it = std::find_if(zoneVisits_.begin(), zoneVisits_.end(),
                           [zone](const ZoneVisit& v) { return v.zone.Get() == zone; });
    if (it == zoneVisits_.end()) {
      zoneVisits_.push_back(ZoneVisit{engine::Ref<engine::GameObject>(zone), 0});
      it = zoneVisits_.end() - 1;
    }
    ++it->frames;
  }
}

bool AutoplayBot::ZoneDone(const Tracked& zone) const {
  const engine::GameObject* o = zone.object.Get();
  for (const ZoneVisit& v : zoneVisits_) {
    if (o && v.zone.Get() == o) return v.frames >= kZoneDoneFrames;
  }
  return false;
}

float AutoplayBot::Score(Vec2 from, Vec2 dir, float speed, const Tracked* goal) const {
  float penalty = 0.0f;
  const engine::Navigation* nav = engine_.GetSystem<engine::Navigation>();
  const engine::NavGrid* grid = nav && nav->HasNavMesh() ? &nav->Mesh().Grid() : nullptr;
  if (grid && grid->Empty()) grid = nullptr;
  float crowd = 0.0f;
  for (size_t k = 0; k < std::size(kLookAhead); ++k) {
    const float tau = kLookAhead[k];
    const float w = kLookAheadWeight[k];
    const Vec2 p = from + dir * (speed * tau);
    if (grid) {
      // A ray that runs into a wall stays there: the rest of it is as bad.
      const float c = grid->Clearance(p, nullptr);
      if (c < kWallClearance) {
        penalty += 40.0f * (kWallClearance - c + 0.2f) * static_cast<float>(std::size(kLookAhead) - k);
        break;
      }
      // Corners and corridors are where crowds trap the character: prefer open ground.
      if (c < kOpenGround) penalty += w * kOpenWeight * (kOpenGround - c);
    }
    // Who gets to p first: an enemy that can run there before the character (less a margin) closes
    // the way; one that comes just after still presses.
    for (const Tracked& e : enemies_) {
      if (!e.seen) continue;
      const Vec2 d2 = e.position - p;
      const float d = std::sqrt(d2.x * d2.x + d2.y * d2.y);
      if (e.body >= kBigEnemyBody) {
        // A boss is slower than the character: it is fought from a ring just outside its reach and
        // inside the weapons' range, circling it, rather than run from.
        const float inner = e.body + 0.6f;
        const float outer = std::max(inner + 1.5f, fireRange_ * 0.9f);
        if (d < inner) {
          crowd += w * (1.0f + (inner - d));
        } else if (d > outer) {
          penalty += w * kBossRingWeight * (d - outer);
        }
        continue;
      }
      if (d > kEnemyReach) continue;
      if (e.stillSeconds > kWaitingSeconds && glm::distance(e.position, from) > fireRange_) continue;
      const float enemySpeed = std::clamp(glm::length(e.velocity), kMinEnemySpeed, kMaxEnemySpeed);
      const float slack = std::max(d - e.body, 0.0f) / enemySpeed - tau;
      const float threat = slack <= 0.0f ? 1.0f + std::min(-slack, 1.0f) : std::exp(-slack * 2.0f);
      crowd += w * threat;
      if (d < e.body + 0.6f) crowd += w * 3.0f;  // touching
    }
    for (const Tracked& sh : shots_) {
      if (!sh.seen) continue;
      const float d = glm::distance(sh.position + sh.velocity * tau, p);
      if (d < kShotDanger) penalty += w * 30.0f * (kShotDanger - d);
    }
    for (const Box& f : fog_) {
      const float d = DistanceToBox(p, f.min, f.max);
      if (d < kFogMargin) penalty += w * 50.0f * (kFogMargin - d + 0.5f);
    }
  }
  penalty += kCrowdWeight * crowd;
  const Vec2 end = from + dir * (speed * kGoalSeconds);
  if (goal) {
    penalty += 2.0f * glm::distance(end, goal->position);
  } else if (crowd < kCalm) {
    // Nothing presses: keep the nearest enemy within the weapons' reach, so they fire.
    float nearest = 1e9f;
    for (const Tracked& e : enemies_) {
      if (e.seen) nearest = std::min(nearest, glm::distance(end, e.position));
    }
    const float band = fireRange_ * 0.8f;
    if (nearest < 1e8f && nearest > band) penalty += 1.5f * (nearest - band);
  }
  // The arena's middle leaves the most ways out (and the fog comes from the edges).
  if (grid) {
    const Vec2 middle = grid->Origin() + Vec2(static_cast<float>(grid->Width()), static_cast<float>(grid->Depth())) *
                                             (grid->CellSize() * 0.5f);
    const float off = glm::distance(end, middle);
    const float roomy = 0.25f * std::min(grid->Width(), grid->Depth()) * grid->CellSize();
    penalty += 0.08f * off + (off > roomy ? 0.02f * (off - roomy) * (off - roomy) : 0.0f);
  }
  // A little inertia, and away from a direction that just proved blocked.
  penalty -= kInertia * glm::dot(dir, direction_);
  if (blockedFrames_ > 0) penalty += 10.0f * std::max(0.0f, glm::dot(dir, blockedDirection_));
  return penalty;
}

Vec2 AutoplayBot::ChooseDirection() {
  // A held direction that does not move the character is blocked (a wall the grid missed).
  if (blockedFrames_ > 0) --blockedFrames_;
  const float moved = glm::distance(heroPosition_, lastHeroPosition_);
  if (engine::IsNonZero(Vec3(direction_, 0.0f)) && moved < heroSpeed_ * engine_.options().fixedFrameSeconds * 0.1f &&
      engine_.time().TimeScale() > 0.0f) {
    if (++stuckFrames_ > 20) {
      blockedDirection_ = direction_;
      blockedFrames_ = 60;
      stuckFrames_ = 0;
    }
  } else {
    stuckFrames_ = 0;
  }
  const Tracked* goal = ChooseGoal(heroPosition_);
  // With nobody about, the bot walks straight for a zone's middle, where the zone's trigger surely
  // holds the character (the scored directions stop short of a goal and weigh the open middle), and
  // straight onto a pick-up (in a corridor every scored way but along it soon meets a wall).
  if (goal) {
    const bool zone = goal >= zones_.data() && goal < zones_.data() + zones_.size();
    const Vec2 to = goal->position - heroPosition_;
    const float d = glm::length(to);
    bool alone = true;
    for (const Tracked& e : enemies_)
      alone = alone &&
              !(e.seen && e.stillSeconds <= kWaitingSeconds && glm::distance(e.position, heroPosition_) < kZoneCalm);
    // A way that proved blocked goes back to the scored directions.
    if (alone && blockedFrames_ == 0) {
      if (zone && d < kZoneApproach) return d > kZoneMiddle ? to / d : Vec2(0.0f);
      if (!zone && d < kPickUpReach) return d > 1e-3f ? to / d : Vec2(0.0f);
    }
  }
  Vec2 best(0.0f);
  float bestScore = Score(heroPosition_, Vec2(0.0f), heroSpeed_, goal);
  for (int i = 0; i < kDirections; ++i) {
    const Vec2 d = DirectionAt(i);
    const float s = Score(heroPosition_, d, heroSpeed_, goal);
    if (s < bestScore - 1e-4f) {
      bestScore = s;
      best = d;
    }
  }
  return best;
}

}  // namespace app
