#pragma once
// Tweens: the engine system that owns every tween record and advances them in the AfterRoutines
// phase (after routines and delayed calls, before animation). See Tween.h for the rules.
//
// Records live in fixed-size chunks that never move, so a callback may make or kill tweens
// (including its own sequence) while the phase runs; killed records are reclaimed at the end of
// the phase.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/core/tween/Tween.h"

namespace engine {

class Engine;
class Object;

class Tweens : public System {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens() override;

  // The engine's tween system; added to the engine on first use.
  static Tweens& Of(Engine& engine);
  // The live system with this id, or nullptr once it is gone.
  static Tweens* Find(uint32_t id);

  void AfterRoutines(float dt) override;

  // Running tweens and sequences (not counting tweens inside sequences).
  size_t ActiveCount() const;
  // Records allocated so far (the pool's size).
  size_t Capacity() const { return chunks_.size() * kChunkSize; }

  // What a record drives (internal to the tween module).
  enum class Kind : uint8_t {
    Move,
    MoveY,
    LocalMove,
    LocalRotate,
    Scale,
    ShakeRotation,
    Color,
    Fade,
    Sequence,
    Callback
  };

 private:
  template <class Self>
  friend class TweenControls;
  friend class Sequence;
  friend struct TweenFactory;

  struct Record {
    uint32_t generation = 1;
    bool used = false;
    bool killed = false;
    bool started = false;  // start values read
    bool unscaled = false;
    bool passDone = false;  // inside a sequence: finished in this pass
    Kind kind = Kind::Move;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int passes = 0;  // sequences: passes completed
    float duration = 0.0f;
    float delay = 0.0f;
    float delayLeft = 0.0f;
    double elapsed = 0.0;  // since the start (after the delay); sequences: within the current pass
    uint64_t bornInUpdate = 0;
    Vec4 from{0.0f}, to{0.0f};
    Quat fromRotation{kIdentity}, toRotation{kIdentity};
    Vec3 shakeStrength{0.0f};
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;
    uint32_t seed = 0;
    Ref<Object> target;
    Transform* transform = nullptr;  // valid while target reads alive
    IColorTarget* color = nullptr;   // valid while target reads alive
    Ref<GameObject> link;
    Callback onComplete;
    // Sequences and their children.
    int32_t parent = -1;
    int32_t firstChild = -1;
    int32_t lastChild = -1;
    int32_t next = -1;
    double startInParent = 0.0;
    double lastStart = 0.0;       // sequences: start of the last appended child (for Join)
    double sequenceLength = 0.0;  // sequences: one pass
  };
  static constexpr uint32_t kChunkSize = 128;

  Record& R(uint32_t index) { return chunks_[index / kChunkSize][index % kChunkSize]; }
  const Record& R(uint32_t index) const { return chunks_[index / kChunkSize][index % kChunkSize]; }
  Record* Lookup(TweenId id);
  const Record* Lookup(TweenId id) const;
  TweenId IdOf(uint32_t index) const { return {id_, index, R(index).generation}; }

  uint32_t Allocate(Kind kind);
  TweenId NewTransformTween(Kind kind, Transform& target, float seconds);
  TweenId NewColorTween(Kind kind, IColorTarget& target, float seconds);
  TweenId NewSequence(GameObject& owner);
  void AddChild(TweenId sequence, TweenId child, double start, bool asAppend);
  void AddCallback(TweenId sequence, Callback fn);
  void Detach(uint32_t index);  // takes a root tween off the update list

  bool TargetAlive(const Record& r) const;
  bool LinkAlive(const Record& r) const;
  bool Apply(uint32_t index, double local);
  void Capture(Record& r);
  Vec3 ShakeOffset(const Record& r, int k, int segments) const;
  void Update(uint32_t index, float step);
  void AdvancePlain(uint32_t index, double step);
  void AdvanceSequence(uint32_t index, double step);
  // false when the sequence was killed by a callback.
  bool EvaluateChildren(uint32_t sequence, double time, bool backward);
  static double Span(const Record& r);
  void Finish(uint32_t index);
  void Complete(uint32_t index);
  void MarkKilled(uint32_t index);
  void Free(uint32_t index);
  void Sweep();
  int KillAllOf(const GameObject& target);

  Engine& engine_;
  uint32_t id_;
  std::vector<std::unique_ptr<Record[]>> chunks_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // root tweens and sequences, in start order
  uint64_t updateSerial_ = 0;
  bool updating_ = false;
  uint32_t seedCounter_ = 0;
};

}  // namespace engine
