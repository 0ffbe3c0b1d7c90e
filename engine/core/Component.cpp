/*
 * Passes a component's requests on to its owner's scene, engine and routine scheduler, identifying
 * itself to the scheduler by handle. Apart from SetEnabled, the methods here use owner_ unchecked,
 * so a component's constructor, where it is still null, must not call them.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

namespace detail {
std::string DemangledName(const std::type_info& info) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; on failure the raw
  // type name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? d.get() : info.name();
  // Drop namespaces: the content names types by their class name.
  size_t colon = name.rfind("::");
  // For "engine::Collider" the last "::" is at 6, so substr(8) gives "Collider".
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace detail

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
Scene& Component::scene() const { return owner_->scene(); }
Log& Component::log() const { return owner_->engine().log(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Runs after the flag changes so the scene sees the new value; without an owner only the flag is
  // kept.
  if (owner_) owner_->scene().UpdateLive(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_->ActiveInHierarchy()) {
    log().Warning("StartRoutine: '" + owner_->name + "' is inactive; the routine was not started");
    return {};
  }
  // Counted before Start, because the routine runs up to its first wait inside that call.
  ++owner_->routineCount_;
  return engine().routines().Start(owner_->GetHandle(), GetHandle(), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }

void Component::StopAllRoutines() { engine().routines().StopAllStartedBy(GetHandle()); }

void Component::Invoke(Callback fn, float seconds) {
  // Unlike StartRoutine, this passes no component handle, so the timer is tied to the object
  // alone.
  engine().routines().AddTimer(owner_->GetHandle(), seconds, std::move(fn));
}

void Component::Keep(Connection connection) { owner_->scene().Keep(*this, std::move(connection)); }

void Component::Forget(const detail::EventList* list) { owner_->scene().Forget(*this, list); }

}  // namespace engine
