/*
 * Runs timed changes of transforms and colours, alone or strung into sequences, on pooled records
 * that handles address by system id, index and generation. The functions in the tween namespace
 * allocate a record and return its handle; the setters look the record up again and do nothing
 * once the handle is stale. In each frame AfterRoutines sweeps out killed records, steps the
 * entries of active_ through AdvancePlain or AdvanceSequence, then sweeps again. Both paths reach
 * the target through Apply. Killing sets a flag and leaves the memory to Sweep, so list links stay
 * usable while callbacks run.
 */
#include "engine/core/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/tween/IColorTarget.h"

namespace engine {
namespace {

// Indexed by system id; entries of destroyed systems become nullptr and ids are never reused.
std::vector<Tweens*>& Systems() {
  // The null first entry makes the first real id 1, so a handle can use system id 0 to mean no
  // system.
  static std::vector<Tweens*> systems{nullptr};
  return systems;
}

// Passes of a looping sequence run in one frame at most this many times (a zero-length pass
// with infinite loops must not spin).
constexpr int kMaxPassesPerUpdate = 8;

// Each step can be undone, so different inputs give different results. There is no state: the same
// seed gives the same shake again.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Maps the low 24 bits onto -1 to 1: 0 gives -1, and 16777215 / 8388607.5 - 1 gives 1.
float HashSigned(uint32_t x) { return static_cast<float>(Hash(x) & 0xFFFFFF) / 8388607.5f - 1.0f; }

}  // namespace

Tweens::Tweens(Engine& engine) : engine_(engine) {
  id_ = static_cast<uint32_t>(Systems().size());
  Systems().push_back(this);
  active_.reserve(64);
  free_.reserve(kChunkSize);
}

Tweens::~Tweens() { Systems()[id_] = nullptr; }

Tweens& Tweens::Of(Engine& engine) { return engine.AddSystem<Tweens>(engine); }

Tweens* Tweens::Find(uint32_t id) {
  auto& s = Systems();
  return id < s.size() ? s[id] : nullptr;
}

size_t Tweens::ActiveCount() const {
  size_t n = 0;
  // Killed records stay in active_ until the next Sweep, so the list's size alone would count too
  // many.
  for (uint32_t i : active_) n += !R(i).killed;
  return n;
}

// The generation tells a reused slot from the one a handle was made for: a handle with generation
// 1 finds nothing after its slot was freed and handed out again with generation 2.
Tweens::Record* Tweens::Lookup(TweenId id) {
  if (id.system != id_ || id.index >= Capacity()) return nullptr;
  Record& r = R(id.index);
  return r.used && !r.killed && r.generation == id.generation ? &r : nullptr;
}

const Tweens::Record* Tweens::Lookup(TweenId id) const { return const_cast<Tweens*>(this)->Lookup(id); }

uint32_t Tweens::Allocate(Kind kind) {
  if (free_.empty()) {
    uint32_t base = static_cast<uint32_t>(Capacity());
    chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
    // Pushed from high to low because indices are taken from the back: the first chunk gives out
    // 0, then 1, up to 127.
    for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
  }
  uint32_t index = free_.back();
  free_.pop_back();
  Record& r = R(index);
  // The generation must outlive the reset below; starting again at 1 would make old handles to
  // this slot match the new tween.
  uint32_t generation = r.generation;
  r.~Record();
  new (&r) Record();
  r.generation = generation;
  r.used = true;
  r.kind = kind;
  // During the phase the serial is at least 1, so 0 marks a tween made outside it, which may step
  // in the coming update.
  r.bornInUpdate = updating_ ? updateSerial_ : 0;
  r.seed = Hash(++seedCounter_ * 0x9E3779B9u + id_);
  active_.push_back(index);
  return index;
}

TweenId Tweens::NewTransformTween(Kind kind, Transform& target, float seconds) {
  uint32_t i = Allocate(kind);
  Record& r = R(i);
  // The reference guards the raw pointer next to it: TargetAlive must find this object alive
  // before transform is followed.
  r.target = Ref<Object>(&target.gameObject());
  r.transform = &target;
  // With 0 as the first argument, std::max turns a NaN as well as a negative time into 0.
  r.duration = std::max(0.0f, seconds);
  return IdOf(i);
}

TweenId Tweens::NewColorTween(Kind kind, IColorTarget& target, float seconds) {
  uint32_t i = Allocate(kind);
  Record& r = R(i);
  // IColorTarget is not itself a Component, hence the dynamic cast. TargetAlive casts the stored
  // object straight back to Component, so nothing else may be stored here for a colour tween.
  r.target = Ref<Object>(dynamic_cast<Component*>(&target));
  r.color = &target;
  r.duration = std::max(0.0f, seconds);
  return IdOf(i);
}

TweenId Tweens::NewSequence(GameObject& owner) {
  uint32_t i = Allocate(Kind::Sequence);
  // A sequence has no target of its own, so this link is what ends it when its owner is destroyed.
  R(i).link = &owner;
  return IdOf(i);
}

void Tweens::Detach(uint32_t index) {
  // Searches from the back, where Allocate puts new records: a tween made just before it is added
  // is found at once. Erasing keeps the start order of the rest.
  for (size_t k = active_.size(); k-- > 0;) {
    if (active_[k] == index) {
      active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }
}

// Time a child takes up in its sequence, delay included: a delay of 0.5 and two loops of 1 second
// give 2.5. The delay is counted once, not per loop.
double Tweens::Span(const Record& r) {
  if (r.kind == Kind::Callback) return 0.0;
  double loops = r.loops < 1 ? 1.0 : static_cast<double>(r.loops);
  return r.delay + r.duration * loops;
}

void Tweens::AddChild(TweenId sequence, TweenId child, double start, bool asAppend) {
  Record* s = Lookup(sequence);
  Record* c = Lookup(child);
  if (!s || !c || s->kind != Kind::Sequence || c == s) return;
  if (!DS_CHECK(c->parent < 0 && c->kind != Kind::Sequence, "a tween belongs to one sequence; sequences do not nest"))
    return;
  // From here on the sequence drives the child; left in active_ it would also be stepped by
  // Update.
  Detach(child.index);
  // An endless child would give the sequence no end, so it plays once instead.
  if (c->loops < 0) c->loops = 1;
  c->parent = static_cast<int32_t>(sequence.index);
  c->startInParent = start;
  if (s->lastChild >= 0) {
    R(s->lastChild).next = static_cast<int32_t>(child.index);
  } else {
    s->firstChild = static_cast<int32_t>(child.index);
  }
  s->lastChild = static_cast<int32_t>(child.index);
  // Join reads lastStart. Joined tweens and callbacks leave it alone, so several joins in a row
  // all start with the same appended tween.
  if (asAppend) s->lastStart = start;
  // The child is measured now, so its delay and loops should be set before it is added. The
  // maximum keeps a short child placed early from shortening the sequence.
  s->sequenceLength = std::max(s->sequenceLength, start + Span(*c));
}

void Tweens::AddCallback(TweenId sequence, Callback fn) {
  Record* s = Lookup(sequence);
  if (!s || s->kind != Kind::Sequence) return;
  // The callback goes at the present end and takes no time, so a tween appended after it starts at
  // the same moment.
  double at = s->sequenceLength;
  uint32_t i = Allocate(Kind::Callback);
  s = Lookup(sequence);
  Record& c = R(i);
  c.onComplete = std::move(fn);
  c.started = true;
  AddChild(sequence, IdOf(i), at, false);
}

// The reference is tested before either raw pointer is followed. An object already marked
// destroyed counts as dead even while its memory can still be reached.
bool Tweens::TargetAlive(const Record& r) const {
  if (r.kind == Kind::Sequence || r.kind == Kind::Callback) return true;
  Object* o = r.target.Get();
  if (!o) return false;
  if (r.transform) return !r.transform->gameObject().IsDestroyed();
  return !static_cast<Component*>(o)->gameObject().IsDestroyed();
}

bool Tweens::LinkAlive(const Record& r) const {
  // No link at all means nothing to wait on; a link whose object is gone ends the tween.
  if (r.link.IsNull()) return true;
  GameObject* o = r.link.Get();
  return o && !o->IsDestroyed();
}

void Tweens::Capture(Record& r) {
  switch (r.kind) {
    case Kind::Move: r.from = Vec4(r.transform->Position(), 0.0f); break;
    case Kind::MoveY: r.from.x = r.transform->Position().y; break;
    case Kind::LocalMove: r.from = Vec4(r.transform->LocalPosition(), 0.0f); break;
    case Kind::LocalRotate:
    case Kind::ShakeRotation: r.fromRotation = r.transform->LocalRotation(); break;
    case Kind::Scale: r.from = Vec4(r.transform->LocalScale(), 0.0f); break;
    case Kind::Color: r.from = r.color->GetColor(); break;
    case Kind::Fade: r.from.x = r.color->GetColor().w; break;
    case Kind::Sequence:
    case Kind::Callback: break;
  }
}

// Rotation offset at the k-th swing point, worked out from the seed without storing the points. It
// is zero at both ends, so a shake leaves from and returns to its start rotation.
Vec3 Tweens::ShakeOffset(const Record& r, int k, int segments) const {
  if (k <= 0 || k >= segments) return Vec3(0.0f);
  auto randomUnit = [&](uint32_t salt) {
    Vec3 v(HashSigned(r.seed + salt * 3u), HashSigned(r.seed + salt * 3u + 1u), HashSigned(r.seed + salt * 3u + 2u));
    v = Normalized(v);
    return IsNonZero(v) ? v : kRight;
  };
  // Each shake swings back through the start, deviating from the straight reverse by a random
  // amount that grows with the randomness.
  Vec3 base = randomUnit(0) * ((k % 2) ? 1.0f : -1.0f);
  // Randomness 90 gives an even mix of the straight swing and a random direction; 180 is fully
  // random.
  float blend = std::clamp(r.randomness, 0.0f, 180.0f) / 180.0f;
  Vec3 dir = Normalized(base * (1.0f - blend) + randomUnit(static_cast<uint32_t>(k)) * blend);
  // The two directions can cancel out, which leaves nothing to normalise.
  if (!IsNonZero(dir)) dir = base;
  // With 10 segments, point 5 swings at half strength.
  float fade = r.fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
  return dir * r.shakeStrength * fade;
}

// Writes the target's value for a time since the end of the delay, counted across all loops.
// Returns false, with the record killed, when the target is gone.
bool Tweens::Apply(uint32_t index, double local) {
  Record& r = R(index);
  if (r.kind == Kind::Sequence || r.kind == Kind::Callback) return true;
  if (!TargetAlive(r)) {
    MarkKilled(index);
    return false;
  }
  // Start values are read on first use rather than at creation, so a tween later in a sequence
  // sets out from where the earlier ones left the target. Later passes keep these values.
  if (!r.started) {
    Capture(r);
    r.started = true;
  }
  int loopIndex = 0;
  double frac = 1.0;
  if (r.duration > 0.0f) {
    double q = local / r.duration;
    loopIndex = static_cast<int>(std::floor(q));
    frac = q - loopIndex;
    // The exact end belongs to the last loop, not a new one: with duration 2 and 3 loops, time 6
    // gives q = 3, which becomes loop 2 at fraction 1.
    if (r.loops >= 0 && loopIndex >= r.loops) {
      loopIndex = r.loops - 1;
      frac = 1.0;
    }
  } else if (r.loops > 0) {
    loopIndex = r.loops - 1;
  }
  // Yoyo runs odd loops in reverse: duration 2 at time 2.5 gives loop 1, fraction 0.25, so t is
  // 0.75. Two Yoyo loops therefore end back at the start value.
  bool forward = r.loopType == LoopType::Restart || loopIndex % 2 == 0;
  float t = static_cast<float>(forward ? frac : 1.0 - frac);
  float e = Evaluate(r.ease, t);
  Transform* tr = r.transform;
  switch (r.kind) {
    case Kind::Move: tr->SetPosition(Vec3(r.from) + (Vec3(r.to) - Vec3(r.from)) * e); break;
    case Kind::MoveY: {
      // The position is read afresh so that x and z stay as other code or tweens set them; Fade
      // below treats the colour channels the same way.
      Vec3 p = tr->Position();
      p.y = r.from.x + (r.to.x - r.from.x) * e;
      tr->SetPosition(p);
      break;
    }
    case Kind::LocalMove: tr->SetLocalPosition(Vec3(r.from) + (Vec3(r.to) - Vec3(r.from)) * e); break;
    case Kind::LocalRotate: tr->SetLocalRotation(Slerp(r.fromRotation, r.toRotation, e)); break;
    case Kind::Scale: tr->SetLocalScale(Vec3(r.from) + (Vec3(r.to) - Vec3(r.from)) * e); break;
    case Kind::ShakeRotation: {
      // At vibrato 10, half a second gives 5 segments. At least 2 are needed, since with one both
      // ends have zero offset and nothing would move.
      int segments = std::max(2, static_cast<int>(static_cast<float>(r.vibrato) * r.duration));
      float x = e * static_cast<float>(segments);
      // Keeps k + 1 within the segments when e reaches 1: with 5 segments, k is 4 and f is 1,
      // which lands on the zero offset at the end.
      int k = std::min(static_cast<int>(x), segments - 1);
      float f = x - static_cast<float>(k);
      Vec3 a = ShakeOffset(r, k, segments), b = ShakeOffset(r, k + 1, segments);
      tr->SetLocalRotation(r.fromRotation * Euler(a + (b - a) * f));
      break;
    }
    case Kind::Color: r.color->SetColor(r.from + (r.to - r.from) * e); break;
    case Kind::Fade: {
      Color c = r.color->GetColor();
      c.w = r.from.x + (r.to.x - r.from.x) * e;
      r.color->SetColor(c);
      break;
    }
    case Kind::Sequence:
    case Kind::Callback: break;
  }
  return true;
}

// Ends a tween without running its callback. Killing a child leaves its sequence running; killing
// a sequence flags its children too, so their handles go stale at once.
void Tweens::MarkKilled(uint32_t index) {
  Record& r = R(index);
  r.killed = true;
  if (r.parent >= 0) return;  // a child is reclaimed with its sequence
  for (int32_t c = r.firstChild; c >= 0; c = R(c).next) R(c).killed = true;
}

void Tweens::Finish(uint32_t index) {
  Record& r = R(index);
  // The callback is moved out and the record killed before the call, so a callback that uses its
  // own handle finds no live tween and cannot finish it twice.
  Callback fn = std::move(r.onComplete);
  MarkKilled(index);
  if (fn) fn();
}

void Tweens::AdvancePlain(uint32_t index, double step) {
  Record& r = R(index);
  r.elapsed += step;
  if (r.loops >= 0) {
    double total = static_cast<double>(r.duration) * r.loops;
    if (r.elapsed >= total) {
      // Applies the exact end rather than the overshot time. If the target is gone, Apply has
      // already killed the record and no completion is reported.
      if (Apply(index, total)) Finish(index);
      return;
    }
  } else if (r.duration > 0.0f) {
    // Forever: keep the clock small so it does not lose precision over a long session.
    double period = r.loopType == LoopType::Yoyo ? 2.0 * r.duration : r.duration;
    r.elapsed = std::fmod(r.elapsed, period);
  }
  Apply(index, r.elapsed);
}

bool Tweens::EvaluateChildren(uint32_t sequence, double time, bool backward) {
  // Callbacks run below may kill this sequence; the generation also tells whether the slot has
  // changed hands since.
  const uint32_t generation = R(sequence).generation;
  auto sequenceGone = [&] { return R(sequence).killed || R(sequence).generation != generation; };
  for (int32_t c = R(sequence).firstChild; c >= 0; c = R(c).next) {
    Record& ch = R(c);
    if (ch.killed || ch.passDone) continue;
    const double w0 = ch.startInParent;
    const double w1 = w0 + Span(ch);
    if (ch.kind == Kind::Callback) {
      // Fires on reaching its moment from either side: in a sequence of length 3, a callback at 1
      // fires 1 second into a forward pass and 2 seconds into a backward one.
      if (backward ? time > w0 : time < w0) continue;
      ch.passDone = true;
      if (ch.onComplete) ch.onComplete();
      if (sequenceGone()) return false;
      continue;
    }
    const double into = time - w0 - ch.delay;  // time into the child's own play
    // Not reached yet. A backward pass comes in from the child's end, a forward one has to get
    // through its delay first.
    if (backward ? time > w1 : into < 0.0) continue;
    const double playLength = w1 - w0 - ch.delay;
    // Clamping makes a long step land on the child's exact end. A child whose target is gone is
    // skipped, but the time it occupied still passes.
    if (!Apply(static_cast<uint32_t>(c), std::clamp(into, 0.0, playLength))) continue;
    bool ended = backward ? into <= 0.0 : time >= w1;
    if (!ended) continue;
    ch.passDone = true;
    // Called in place, not moved out as in Finish, because a looping sequence runs it again in
    // each pass.
    if (ch.onComplete) {
      ch.onComplete();
      if (sequenceGone()) return false;
    }
  }
  return true;
}

void Tweens::AdvanceSequence(uint32_t index, double step) {
  for (int pass = 0; pass < kMaxPassesPerUpdate; ++pass) {
    Record& s = R(index);
    const double length = s.sequenceLength;
    const bool backward = s.loopType == LoopType::Yoyo && s.passes % 2 == 1;
    // A step stops at the end of the pass and the rest carries over: length 2, elapsed 1.5 and
    // step 1 finish this pass and put 0.5 into the next.
    const double t = std::min(s.elapsed + step, length);
    step -= t - s.elapsed;
    s.elapsed = t;
    if (!EvaluateChildren(index, backward ? length - t : t, backward)) return;
    Record& after = R(index);
    if (after.killed || after.elapsed < length) return;
    ++after.passes;
    if (after.loops >= 0 && after.passes >= after.loops) {
      Finish(index);
      return;
    }
    after.elapsed = 0.0;
    for (int32_t c = after.firstChild; c >= 0; c = R(c).next) R(c).passDone = false;
    // A sequence of zero length gets one pass per frame. Time still left when the pass limit is
    // reached is dropped.
    if (step <= 0.0 || length <= 0.0) return;
  }
}

void Tweens::Update(uint32_t index, float step) {
  Record& r = R(index);
  // Checked before the step, so a tween whose target or owner is gone ends even while time stands
  // still.
  if (!LinkAlive(r) || !TargetAlive(r)) {
    MarkKilled(index);  // ends silently
    return;
  }
  if (!(step > 0.0f)) return;
  double dt = step;
  if (r.delayLeft > 0.0f) {
    r.delayLeft -= step;
    if (r.delayLeft > 0.0f) return;
    // The part of the step beyond the delay is played at once: with 0.1 left and a step of 0.25,
    // the tween advances by 0.15.
    dt = -r.delayLeft;
    r.delayLeft = 0.0f;
  }
  if (r.kind == Kind::Sequence) {
    AdvanceSequence(index, dt);
  } else {
    AdvancePlain(index, dt);
  }
}

void Tweens::Complete(uint32_t index) {
  Record& r = R(index);
  if (r.kind == Kind::Sequence) {
    for (int32_t c = r.firstChild; c >= 0; c = R(c).next) R(c).passDone = false;
    if (!EvaluateChildren(index, r.sequenceLength, false)) return;
  } else if (r.loops >= 0) {
    Apply(index, static_cast<double>(r.duration) * r.loops);
  } else {
    // An endless tween completes at the end of its current loop: duration 2 at time 3 gives a time
    // just under 4. The tiny subtraction keeps it in loop 1; exactly 4 would be the start of loop
    // 2.
    double loop = r.duration > 0.0f ? std::floor(r.elapsed / r.duration) : 0.0;
    Apply(index, (loop + 1.0) * r.duration - 1e-9);
  }
  // Already killed when the target was found dead, in which case the completion callback must not
  // run.
  if (!R(index).killed) Finish(index);
}

void Tweens::Free(uint32_t index) {
  Record& r = R(index);
  for (int32_t c = r.firstChild; c >= 0;) {
    // Read before the child is freed, since its slot may be handed out again from then on.
    int32_t next = R(c).next;
    Free(static_cast<uint32_t>(c));
    c = next;
  }
  // Releases what the callback holds now; the plain fields wait until Allocate rebuilds the
  // record.
  r.onComplete.Reset();
  r.target.Reset();
  r.link.Reset();
  r.used = false;
  // On overflow 0 is skipped, so no record carries generation 0.
  if (++r.generation == 0) r.generation = 1;
  free_.push_back(index);
}

// Packs the survivors forward in place, keeping their start order. Children are not in active_;
// Free reaches them through their sequence.
void Tweens::Sweep() {
  size_t out = 0;
  for (size_t k = 0; k < active_.size(); ++k) {
    uint32_t i = active_[k];
    if (R(i).killed) {
      Free(i);
    } else {
      active_[out++] = i;
    }
  }
  active_.resize(out);
}

void Tweens::AfterRoutines(float dt) {
  // Reclaims what was killed since the last phase before any time is given out.
  Sweep();
  ++updateSerial_;
  updating_ = true;
  const float unscaled = engine_.time().UnscaledDeltaTime();
  // The count is fixed here: tweens made by callbacks are added behind it, and their birth serial
  // also holds them back until the next frame.
  const size_t count = active_.size();
  for (size_t k = 0; k < count; ++k) {
    uint32_t i = active_[k];
    const Record& r = R(i);
    if (r.killed || r.bornInUpdate == updateSerial_) continue;
    Update(i, r.unscaled ? unscaled : dt);
  }
  updating_ = false;
  Sweep();
}

// Walks the whole pool because tweens inside sequences are missing from active_. They are counted
// too, while the sequences themselves keep running.
int Tweens::KillAllOf(const GameObject& target) {
  int n = 0;
  auto hits = [&](const Record& r) {
    if (!r.used || r.killed || r.kind == Kind::Sequence || r.kind == Kind::Callback) return false;
    Object* o = r.target.Get();
    if (!o) return false;
    if (r.transform) return &r.transform->gameObject() == &target;
    return &static_cast<Component*>(o)->gameObject() == &target;
  };
  for (uint32_t i = 0; i < Capacity(); ++i) {
    if (hits(R(i))) {
      MarkKilled(i);
      ++n;
    }
  }
  return n;
}

// ---- handles ----

template <class Self>
Tweens* TweenControls<Self>::System() const {
  return id_.system ? Tweens::Find(id_.system) : nullptr;
}

// Looks the handle up afresh in each method; r is null when the system is gone or the tween has
// ended.
#define DS_TWEEN_RECORD(r) \
  Tweens* sys = System();  \
  auto* r = sys ? sys->Lookup(id_) : nullptr

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
  DS_TWEEN_RECORD(r);
  if (r) r->ease = ease;
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
  DS_TWEEN_RECORD(r);
  // A tween on its own counts down delayLeft in Update; inside a sequence, Span and
  // EvaluateChildren use delay. Once it has begun, the call changes nothing.
  if (r && !r->started && r->elapsed == 0.0) r->delay = r->delayLeft = std::max(0.0f, seconds);
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
  DS_TWEEN_RECORD(r);
  if (r) {
    // Any negative count means forever and is stored as -1; 0 becomes 1.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
  }
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetUnscaled(bool unscaled) {
  DS_TWEEN_RECORD(r);
  if (r) r->unscaled = unscaled;
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetLink(GameObject& owner) {
  DS_TWEEN_RECORD(r);
  if (r) r->link = &owner;
  return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::OnComplete(Callback fn) {
  DS_TWEEN_RECORD(r);
  if (r) r->onComplete = std::move(fn);
  return static_cast<Self&>(*this);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
  DS_TWEEN_RECORD(r);
  if (!r) return;
  if (complete) {
    sys->Complete(id_.index);
  } else {
    sys->MarkKilled(id_.index);
  }
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
  Tweens* sys = System();
  return sys && sys->Lookup(id_);
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
  Tweens* sys = System();
  const auto* r = sys ? sys->Lookup(id_) : nullptr;
  // A tween waiting out its delay is active but not yet playing.
  return r && r->delayLeft <= 0.0f;
}

// The member templates are defined in this source file, so both handle types must be instantiated
// here for other sources to link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

Sequence& Sequence::Append(Tween tween) {
  DS_TWEEN_RECORD(r);
  // Starts at the end of the longest-running child so far, or after a trailing interval.
  if (r) sys->AddChild(id_, tween.Id(), r->sequenceLength, true);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  DS_TWEEN_RECORD(r);
  if (r) sys->AddChild(id_, tween.Id(), r->lastStart, false);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  DS_TWEEN_RECORD(r);
  // Counts as an append for Join: a tween joined after Insert(0.5) starts at 0.5 too.
  if (r) sys->AddChild(id_, tween.Id(), std::max(0.0f, atSeconds), true);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  DS_TWEEN_RECORD(r);
  // A gap needs no record. At the end of a sequence it puts off completion or the next pass.
  if (r) r->sequenceLength += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
  DS_TWEEN_RECORD(r);
  if (r) sys->AddCallback(id_, std::move(fn));
  return *this;
}

float Sequence::Duration() const {
  Tweens* sys = System();
  const auto* r = sys ? sys->Lookup(id_) : nullptr;
  return r ? static_cast<float>(r->sequenceLength) : 0.0f;
}

#undef DS_TWEEN_RECORD

// ---- making tweens ----

struct TweenFactory {
  static Tween Make(Tweens::Kind kind, Transform& target, float seconds, Vec4 to) {
    Tweens& sys = Tweens::Of(target.gameObject().engine());
    TweenId id = sys.NewTransformTween(kind, target, seconds);
    sys.R(id.index).to = to;
    return Tween(id);
  }
  static Tween MakeColor(Tweens::Kind kind, IColorTarget& target, float seconds, Vec4 to) {
    auto* owner = dynamic_cast<Component*>(&target);
    if (!DS_CHECK(owner, "colour tweens drive components that implement IColorTarget")) return Tween();
    Tweens& sys = Tweens::Of(owner->engine());
    TweenId id = sys.NewColorTween(kind, target, seconds);
    sys.R(id.index).to = to;
    return Tween(id);
  }
  // Skips the generation check, so it is meant for a tween just made on the same target.
  static Tweens::Record& RecordOf(Transform& target, Tween t) {
    return Tweens::Of(target.gameObject().engine()).R(t.Id().index);
  }
  static Sequence MakeSequence(GameObject& owner) { return Sequence(Tweens::Of(owner.engine()).NewSequence(owner)); }
  static int KillAll(GameObject& target) { return Tweens::Of(target.engine()).KillAllOf(target); }
};

namespace tween {

Tween Move(Transform& target, Vec3 end, float seconds) {
  return TweenFactory::Make(Tweens::Kind::Move, target, seconds, Vec4(end, 0.0f));
}

Tween MoveY(Transform& target, float endY, float seconds) {
  return TweenFactory::Make(Tweens::Kind::MoveY, target, seconds, Vec4(endY, 0.0f, 0.0f, 0.0f));
}

Tween LocalMove(Transform& target, Vec3 end, float seconds) {
  return TweenFactory::Make(Tweens::Kind::LocalMove, target, seconds, Vec4(end, 0.0f));
}

Tween LocalRotate(Transform& target, Vec3 endEulerDegrees, float seconds) {
  Tween t = TweenFactory::Make(Tweens::Kind::LocalRotate, target, seconds, Vec4(endEulerDegrees, 0.0f));
  // Apply turns between quaternions and reads toRotation, not to, so the end angles are converted
  // here.
  TweenFactory::RecordOf(target, t).toRotation = Euler(endEulerDegrees);
  return t;
}

Tween Scale(Transform& target, Vec3 end, float seconds) {
  return TweenFactory::Make(Tweens::Kind::Scale, target, seconds, Vec4(end, 0.0f));
}

Tween Scale(Transform& target, float end, float seconds) { return Scale(target, Vec3(end), seconds); }

Tween ShakeRotation(Transform& target, float seconds, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  Tween t = TweenFactory::Make(Tweens::Kind::ShakeRotation, target, seconds, Vec4(0.0f));
  auto& r = TweenFactory::RecordOf(target, t);
  r.shakeStrength = strength;
  r.vibrato = std::max(1, vibrato);
  r.randomness = randomness;
  r.fadeOut = fadeOut;
  return t;
}

Tween ShakeRotation(Transform& target, float seconds, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeRotation(target, seconds, Vec3(strength), vibrato, randomness, fadeOut);
}

Tween ColorTo(IColorTarget& target, Color end, float seconds) {
  return TweenFactory::MakeColor(Tweens::Kind::Color, target, seconds, end);
}

Tween Fade(IColorTarget& target, float endAlpha, float seconds) {
  return TweenFactory::MakeColor(Tweens::Kind::Fade, target, seconds, Vec4(endAlpha, 0.0f, 0.0f, 0.0f));
}

Sequence NewSequence(GameObject& owner) { return TweenFactory::MakeSequence(owner); }

int KillAll(GameObject& target) { return TweenFactory::KillAll(target); }

}  // namespace tween

}  // namespace engine
