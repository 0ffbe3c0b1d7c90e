#pragma once
// Tweens: a value of a transform or a colour target driven from where it is to an end value over
// a duration, with an ease, a delay, loops and a completion callback; sequences chain them.
//
//   tween::MoveY(player->transform(), 0.0f, 2.0f).SetEase(Ease::InQuint).OnComplete([self = Ref(this)] {
//     if (self) self->OnLanded();
//   });
//   Sequence seq = tween::NewSequence(gameObject());
//   seq.Append(tween::ShakeRotation(text->transform(), 1.0f, 90.0f, 10, 90.0f, true)).SetLoops(-1);
//   ...
//   seq.Kill();
//
// Rules, the same for every kind:
//   - Start values are read when the tween starts (after its delay), not when it is made.
//   - Time is scaled game time unless SetUnscaled(): at time scale 0 tweens stand still.
//   - The default ease is kDefaultEase (quadratic ease-out, see Ease.h).
//   - Loops: n >= 1 plays n times; -1 forever. Restart jumps back to the start value each loop,
//     Yoyo plays every other loop backwards. OnComplete runs once after the last loop (never for
//     infinite loops, unless completed by Kill(true)).
//   - A tween whose target is destroyed (or whose linked object is) ends silently: no callback.
//     Targets are held as Refs, so this is safe at any time.
//   - A new tween begins updating at the next tween phase (AfterRoutines) of the frame; one made
//     inside a tween callback, at the next frame's.
//   - Configure a tween (ease, delay, loops) before adding it to a sequence; inside a sequence its
//     own delay and finite loops are part of its slot, infinite loops count as one.
//   - Handles are small values; a handle to a finished or killed tween is inert (IsActive false,
//     every call does nothing). Keep a handle no longer than its Engine.
// Records are pooled by the Tweens system: making and finishing tweens does not allocate once the
// pool has grown to the game's peak; callbacks are Callbacks (inline storage only).

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/core/tween/Ease.h"

namespace engine {

class GameObject;
class IColorTarget;
class Transform;
class Tweens;
struct TweenFactory;

enum class LoopType : uint8_t { Restart, Yoyo };

struct TweenId {
  uint32_t system = 0;  // 0: none
  uint32_t index = 0;
  uint32_t generation = 0;
};

// Controls shared by tweens and sequences; setters return the handle for chaining.
template <class Self>
class TweenControls {
 public:
  Self& SetEase(Ease ease);
  Self& SetDelay(float seconds);
  // loops: >= 1, or -1 for forever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  Self& SetUnscaled(bool unscaled = true);
  // The tween also ends silently when `owner` is destroyed.
  Self& SetLink(GameObject& owner);
  Self& OnComplete(Callback fn);
  // Stops it now. complete: first jump to the end values and run the completion callback.
  void Kill(bool complete = false);
  bool IsActive() const;
  // Active and past its delay.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }
  TweenId Id() const { return id_; }

 protected:
  TweenControls() = default;
  explicit TweenControls(TweenId id) : id_(id) {}
  Tweens* System() const;
  TweenId id_;
};

class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;

 private:
  friend class Tweens;
  friend class Sequence;
  friend struct TweenFactory;
  explicit Tween(TweenId id) : TweenControls(id) {}
};

class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;

  // Adds the tween after everything so far.
  Sequence& Append(Tween tween);
  // Adds the tween at the start of the last appended (or inserted) one: they play together.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  // Extends the sequence by a pause.
  Sequence& AppendInterval(float seconds);
  // Calls fn when the sequence reaches its current end.
  Sequence& AppendCallback(Callback fn);
  // Length of one pass (without the sequence's own delay and loops).
  float Duration() const;

 private:
  friend class Tweens;
  friend struct TweenFactory;
  explicit Sequence(TweenId id) : TweenControls(id) {}
};

namespace tween {

// World position to `end`.
Tween Move(Transform& target, Vec3 end, float seconds);
// World height to `endY`; x and z stay free for others to change meanwhile.
Tween MoveY(Transform& target, float endY, float seconds);
Tween LocalMove(Transform& target, Vec3 end, float seconds);
// Local rotation to Euler angles in degrees (Z, X, Y), along the shortest arc.
Tween LocalRotate(Transform& target, Vec3 endEulerDegrees, float seconds);
Tween Scale(Transform& target, Vec3 end, float seconds);
Tween Scale(Transform& target, float end, float seconds);
// Shakes the local rotation about its start: max(2, vibrato x seconds) shakes of up to
// `strength` degrees per axis, each in a new direction that deviates from the reverse of the last
// by up to `randomness` degrees (0..180) in any direction; fadeOut shrinks them toward the end.
// Ends on the start rotation.
Tween ShakeRotation(Transform& target, float seconds, Vec3 strength, int vibrato = 10, float randomness = 90.0f,
                    bool fadeOut = true);
Tween ShakeRotation(Transform& target, float seconds, float strength = 90.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
// Colour and opacity of a component that implements IColorTarget. Fade changes alpha only.
Tween ColorTo(IColorTarget& target, Color end, float seconds);
Tween Fade(IColorTarget& target, float endAlpha, float seconds);
// An empty sequence owned by `owner`: it ends silently when the owner is destroyed.
Sequence NewSequence(GameObject& owner);
// Kills (without completing) every tween whose target is this object's transform or one of its
// components. Returns how many.
int KillAll(GameObject& target);

}  // namespace tween

}  // namespace engine
