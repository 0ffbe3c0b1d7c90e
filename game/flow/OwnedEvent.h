#pragma once
// An engine::Event that anyone may subscribe to and only its owner raises: the hub's static events
// and the per-object events of the managers (LevelManager's StageCompleted, ...). Components listen
// through Component::Listen, which keeps the subscription exactly while they are live:
//
//   Listen(LevelManager::Instance->StageCompleted,
//          engine::Handler<>::Of<&EnemySpawner::Instance_StageCompleted>(this));
//
// Subscription semantics are the engine event's: a subscription appends, an unsubscription removes
// the last entry of the same (receiver, operation) pair, a raise works on the list as it was when
// the raise began. A copied owner (a cloned template) starts with no subscribers.

#include <cstddef>

#include "engine/core/Component.h"  // Event::Raise checks that receiving components are alive
#include "engine/core/Event.h"

namespace game {

template <class Owner, class... Args>
class OwnedEvent {
 public:
  using HandlerType = engine::Handler<Args...>;

  OwnedEvent() = default;
  OwnedEvent(const OwnedEvent&) {}
  OwnedEvent& operator=(const OwnedEvent&) { return *this; }

  void Subscribe(const HandlerType& handler) { event_.Subscribe(handler); }
  void Unsubscribe(const HandlerType& handler) { event_.Unsubscribe(handler); }
  [[nodiscard]] engine::Connection Connect(const HandlerType& handler) { return event_.Connect(handler); }
  [[nodiscard]] engine::Connection MakeConnection(const HandlerType& handler) { return event_.MakeConnection(handler); }
  const engine::detail::EventList* Id() const { return event_.Id(); }
  size_t Count() const { return event_.Count(); }

 private:
  friend Owner;
  void Raise(Args... args) const { event_.Raise(args...); }

  engine::Event<Args...> event_;
};

}  // namespace game
