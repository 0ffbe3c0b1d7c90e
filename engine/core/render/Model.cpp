/*
 * Turns a clip name into a pose kind, and a pose kind with its time into one matrix per part.
 * PoseModel does the placing: it tips the whole model with RootOffset, asks Animate for each
 * part's own motion and chains the pivots from parent to child. ModelBoundingRadius walks the same
 * chain without motion, so its radius covers the rest pose only. No state is kept between calls:
 * the motion depends on nothing but the pose, so equal input gives equal matrices.
 */
#include "engine/core/render/Model.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

// Only the haystack is lowered, so the needle must already be lower case.
bool Contains(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < needle.size() && match; ++k)
      match = std::tolower(static_cast<unsigned char>(haystack[i + k])) == needle[k];
    if (match) return true;
  }
  return false;
}

// A sine of hz full cycles per second; phase is in radians, so pi puts two parts exactly in
// opposition.
float Wave(float seconds, float hz, float phase = 0.0f) {
  return std::sin(glm::two_pi<float>() * hz * seconds + phase);
}

// Rotation about the pivot and lift of a part for the pose.
struct PartOffset {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 lift{0.0f};
};

glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

PartOffset Animate(PartMotion motion, const Pose& pose) {
  const float t = pose.seconds;
  PartOffset o;
  const bool left =
      motion == PartMotion::LegLeft || motion == PartMotion::ArmLeft || motion == PartMotion::WingLeft;
  // Mirrors turns about z, so that both arms or both wings move outwards together. Parts that are
  // not on the left get -1, but only arms and wings use it.
  const float side = left ? 1.0f : -1.0f;
  if (motion == PartMotion::Spin) {
    // Two turns per second; the remainder keeps the angle below 360 as the time grows. At 0.3 s it
    // is 216 degrees.
    o.rotation = AboutY(std::fmod(t * 720.0f, 360.0f));
    return o;
  }
  switch (pose.kind) {
    case PoseKind::Still:
      break;
    case PoseKind::Idle:
      if (motion == PartMotion::Body) o.lift.y = 0.02f * Wave(t, 0.6f);
      // The swing of 2 is smaller than the base of 3, so idle arms stay 1 to 5 degrees off the
      // rest pose and never cross it.
      if (motion == PartMotion::ArmLeft || motion == PartMotion::ArmRight)
        o.rotation = AboutZ(side * (3.0f + 2.0f * Wave(t, 0.6f)));
      if (motion == PartMotion::Head) o.rotation = AboutY(6.0f * Wave(t, 0.25f));
      if (motion == PartMotion::WingLeft || motion == PartMotion::WingRight)
        o.rotation = AboutZ(side * 8.0f * Wave(t, 0.8f));
      if (motion == PartMotion::Tail) o.rotation = AboutY(10.0f * Wave(t, 0.5f));
      break;
    case PoseKind::Walk:
    case PoseKind::Run: {
      const bool run = pose.kind == PoseKind::Run;
      const float hz = run ? 2.4f : 1.5f;
      const float swing = run ? 38.0f : 22.0f;
      switch (motion) {
        case PartMotion::LegLeft:
        case PartMotion::LegRight:
          // Half a cycle between the legs makes one go forward as the other goes back.
          o.rotation = AboutX(swing * Wave(t, hz, left ? 0.0f : glm::pi<float>()));
          break;
        case PartMotion::ArmLeft:
        case PartMotion::ArmRight:
          // The phases are swapped against the legs, so each arm swings opposite to the leg on its
          // own side, at 0.8 of the angle.
          o.rotation = AboutX(0.8f * swing * Wave(t, hz, left ? glm::pi<float>() : 0.0f));
          break;
        case PartMotion::Body:
          // The absolute value gives two bobs per cycle, one for each step. The head below nods at
          // twice hz to keep the same rate.
          o.lift.y = (run ? 0.06f : 0.03f) * std::abs(Wave(t, hz));
          o.rotation = AboutX(run ? 8.0f : 3.0f);
          break;
        case PartMotion::Head:
          o.rotation = AboutX(3.0f * Wave(t, 2.0f * hz));
          break;
        case PartMotion::WingLeft:
        case PartMotion::WingRight:
          o.rotation = AboutZ(side * 20.0f * Wave(t, hz));
          break;
        case PartMotion::Tail:
          o.rotation = AboutY(18.0f * Wave(t, hz));
          break;
        default:
          break;
      }
      break;
    }
    case PoseKind::Attack: {
      // A quick strike in the first 0.25 s, held, easing back over the next 0.35
      // s.
      const float strike = t < 0.25f ? t / 0.25f : std::max(0.0f, 1.0f - (t - 0.25f) / 0.35f);
      // Smoothstep, which removes the jerk at both ends. At 0.425 s strike is 0.5, s is 0.5 and
      // the arms are at -40 degrees.
      const float s = strike * strike * (3.0f - 2.0f * strike);
      if (motion == PartMotion::ArmLeft || motion == PartMotion::ArmRight) o.rotation = AboutX(-80.0f * s);
      if (motion == PartMotion::Body) o.rotation = AboutX(12.0f * s);
      if (motion == PartMotion::Head) o.rotation = AboutX(8.0f * s);
      if (motion == PartMotion::WingLeft || motion == PartMotion::WingRight)
        o.rotation = AboutZ(side * 40.0f * s);
      break;
    }
    case PoseKind::Die: {
      // Limbs go slack while the root tips over (see RootOffset).
      const float k = std::min(1.0f, t / 0.5f);
      if (motion == PartMotion::ArmLeft || motion == PartMotion::ArmRight)
        o.rotation = AboutZ(side * 50.0f * k);
      if (motion == PartMotion::LegLeft || motion == PartMotion::LegRight) o.rotation = AboutX(-20.0f * k);
      if (motion == PartMotion::Head) o.rotation = AboutX(25.0f * k);
      if (motion == PartMotion::WingLeft || motion == PartMotion::WingRight)
        o.rotation = AboutZ(side * -30.0f * k);
      break;
    }
    case PoseKind::Fly:
      if (motion == PartMotion::WingLeft || motion == PartMotion::WingRight)
        o.rotation = AboutZ(side * 35.0f * Wave(t, 3.0f));
      // The phase of 1.5 radians is close to a quarter cycle, so the body bobs ahead of the wing
      // beat instead of with it.
      if (motion == PartMotion::Body) o.lift.y = 0.08f * Wave(t, 3.0f, 1.5f);
      if (motion == PartMotion::LegLeft || motion == PartMotion::LegRight) o.rotation = AboutX(25.0f);
      if (motion == PartMotion::Tail) o.rotation = AboutX(10.0f * Wave(t, 1.5f));
      if (motion == PartMotion::ArmLeft || motion == PartMotion::ArmRight) o.rotation = AboutX(-20.0f);
      break;
    case PoseKind::Hang:
      if (motion == PartMotion::ArmLeft || motion == PartMotion::ArmRight) o.rotation = AboutZ(side * 160.0f);
      if (motion == PartMotion::LegLeft || motion == PartMotion::LegRight)
        o.rotation = AboutX(10.0f * Wave(t, 0.7f, left ? 0.0f : 1.0f));
      break;
    case PoseKind::Win:
      if (motion == PartMotion::ArmLeft || motion == PartMotion::ArmRight)
        o.rotation = AboutZ(side * (150.0f + 15.0f * Wave(t, 2.0f)));
      if (motion == PartMotion::Body) o.lift.y = 0.12f * std::abs(Wave(t, 1.0f));
      break;
  }
  return o;
}

// Whole-model motion: dying tips the model over backwards and sinks it a little.
glm::mat4 RootOffset(const Pose& pose) {
  if (pose.kind != PoseKind::Die) return glm::mat4(1.0f);
  const float k = std::min(1.0f, pose.seconds / 0.6f);
  // Ease-out: fast at first, slow at the end. At 0.3 s k is 0.5 and e is 0.75, which tips the
  // model by 63.75 degrees and lowers it by 0.1125.
  const float e = 1.0f - (1.0f - k) * (1.0f - k);
  // The turn applies first, about the model's origin; the shift then runs along the model's
  // untipped axes.
  return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.15f * e, -0.3f * e)) *
         glm::mat4_cast(AboutX(-85.0f * e));
}

}  // namespace

PoseKind PoseKindFromClip(std::string_view name) {
  struct Rule {
    std::string_view word;
    PoseKind kind;
  };
  // First match wins: "Fly Forward In Place" is a flight, "Die" beats "Idle"'s letters.
  static constexpr std::array<Rule, 13> kRules = {{{"die", PoseKind::Die},
                                                   {"dead", PoseKind::Die},
                                                   {"death", PoseKind::Die},
                                                   {"fly", PoseKind::Fly},
                                                   {"hang", PoseKind::Hang},
                                                   {"attack", PoseKind::Attack},
                                                   {"fire", PoseKind::Attack},
                                                   {"shoot", PoseKind::Attack},
                                                   {"run", PoseKind::Run},
                                                   {"walk", PoseKind::Walk},
                                                   {"win", PoseKind::Win},
                                                   {"rage", PoseKind::Win},
                                                   {"idle", PoseKind::Idle}}};
  // Words match anywhere in the name, even inside a longer word, so the table's order settles
  // names with several: "Run Attack" becomes Attack because that rule stands before "run".
  for (const auto& r : kRules)
    if (Contains(name, r.word)) return r.kind;
  return PoseKind::Idle;
}

// Gives 0 for a model without parts. A sphere of scale 2 with its pivot at height 1 and an offset
// of 0.5 above that reaches 1.5 + 0.5 * 2 = 2.5.
float ModelBoundingRadius(const ModelDesc& model) {
  // Pivots accumulate along the parent chain; a part's reach is its pivot
  // distance plus its rotated offset plus its primitive's radius at its largest scale.
  std::vector<glm::mat4> pivots(model.parts.size());
  float radius = 0.0f;
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const ModelPart& p = model.parts[i];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation);
    // Only an earlier parent has its pivot computed by now; anything else hangs from the root.
    // PoseModel applies the same test, and the two must agree for the radius to fit the drawn
    // model.
    pivots[i] = p.parent >= 0 && static_cast<size_t>(p.parent) < i ? pivots[p.parent] * local : local;
    const glm::vec3 centre = glm::vec3(pivots[i] * glm::vec4(p.offset, 1.0f));
    // The largest axis stands for all three, so a stretched part gets a radius that is generous
    // but not too small.
    const float scale = std::max({std::abs(p.scale.x), std::abs(p.scale.y), std::abs(p.scale.z)});
    radius = std::max(radius, glm::length(centre) + PrimitiveBoundingRadius(p.primitive) * scale);
  }
  return radius;
}

void PoseModel(const ModelDesc& model, const glm::mat4& world, const Pose& pose, glm::mat4* out) {
  // Pivot frames (children hang from their parent's pivot, not its mesh) on the stack for models of up to 64
  // parts.
  constexpr size_t kInline = 64;
  std::array<glm::mat4, kInline> inlinePivots;
  std::vector<glm::mat4> heapPivots;
  glm::mat4* pivots = inlinePivots.data();
  if (model.parts.size() > kInline) {
    heapPivots.resize(model.parts.size());
    pivots = heapPivots.data();
  }
  // Only parts without a usable parent take the root directly; the others receive the tipping
  // through their parent's pivot.
  const glm::mat4 root = world * RootOffset(pose);
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const ModelPart& p = model.parts[i];
    const PartOffset anim = Animate(p.motion, pose);
    // The lift is added to the position, so it runs along the parent's axes. The motion's turn
    // stands to the right of the rest rotation, so it happens about the part's own axes.
    const glm::mat4 local =
        glm::translate(glm::mat4(1.0f), p.position + anim.lift) * glm::mat4_cast(p.rotation * anim.rotation);
    pivots[i] = (p.parent >= 0 && static_cast<size_t>(p.parent) < i ? pivots[p.parent] : root) * local;
    // Offset and scale go into the output only, never into the pivot, so a stretched parent does
    // not stretch or shift its children.
    out[i] = glm::scale(glm::translate(pivots[i], p.offset), p.scale);
  }
}

}  // namespace engine
