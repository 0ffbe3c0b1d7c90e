#pragma once
// Multicast events keyed by (receiver, operation).
//
//   Event<> OnWin;
//   OnWin.Subscribe(Handler<>::Of<&GameManager::WinGameManager>(this));
//   OnWin.Unsubscribe(Handler<>::Of<&GameManager::WinGameManager>(this));
//   OnWin.Raise();
//
// Subscribing appends (the same pair twice is listed twice). Unsubscribing removes the last entry
// of the same pair; one that was never subscribed changes nothing. A raise calls the handlers in
// subscription order over the list as it was when the raise began: a handler that unsubscribes
// itself or others during a raise does not stop those after it, and one added during a raise is
// first called by the next raise. A handler whose receiving component has been destroyed is
// skipped. Subscribing outside a raise reuses the list's storage, so pooled objects that
// subscribe on enable do not allocate once the list has grown.
//
// Connect gives a scoped Connection instead (Connection.h): its entry leaves the list when the
// connection is destroyed or disconnected, without a search for the pair. Components use
// Component::Listen, which ties the connection to the component's live state.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Connection.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

template <class... Args>
class Handler {
 public:
  using Thunk = void (*)(void*, Args...);

  // A handler that calls receiver->*Method(args...).
  template <auto Method, class T>
  static Handler Of(T* receiver) {
    Handler h;
    h.data_.receiver = receiver;
    h.data_.key = reinterpret_cast<const void*>(&Call<Method, T>);
    h.data_.thunk = reinterpret_cast<void (*)()>(&Call<Method, T>);
    if constexpr (std::is_base_of_v<Component, T>) h.data_.alive = Ref<Object>(receiver);
    return h;
  }
  // A handler that calls a free function; `receiver` is passed through as its first argument.
  static Handler Of(void (*fn)(void*, Args...), void* receiver) {
    Handler h;
    h.data_.receiver = receiver;
    h.data_.key = reinterpret_cast<const void*>(fn);
    h.data_.thunk = reinterpret_cast<void (*)()>(fn);
    return h;
  }

  bool SameAs(const Handler& o) const { return data_.SameAs(o.data_); }
  bool Alive() const { return data_.Alive(); }
  void Invoke(Args... args) const { Invoke(data_, args...); }
  static void Invoke(const detail::HandlerData& d, Args... args) {
    reinterpret_cast<Thunk>(d.thunk)(d.receiver, args...);
  }
  const detail::HandlerData& Data() const { return data_; }

 private:
  template <auto Method, class T>
  static void Call(void* r, Args... args) {
    (static_cast<T*>(r)->*Method)(args...);
  }

  detail::HandlerData data_;
};

template <class... Args>
class Event {
 public:
  using HandlerType = Handler<Args...>;

  Event() = default;
  // Subscribers belong to the event they subscribed to: never copied along.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Subscribe(const HandlerType& h) { List().Add(h.Data()); }
  void Unsubscribe(const HandlerType& h) {
    if (list_) list_->RemoveLast(h.Data());
  }

  // Subscribes h for as long as the returned connection is connected.
  [[nodiscard]] Connection Connect(const HandlerType& h) {
    Connection c = MakeConnection(h);
    c.Resume();
    return c;
  }
  // A connection for h that has not joined the list yet (Connection::Resume joins it).
  [[nodiscard]] Connection MakeConnection(const HandlerType& h) { return Connection(ListPtr(), h.Data()); }

  void Raise(Args... args) const {
    if (!list_) return;
    const std::shared_ptr<const detail::EventList::Entries> snapshot = list_->Snapshot();
    if (!snapshot) return;
    for (const detail::EventList::Entry& e : *snapshot) {
      if (!e.removed && e.handler.Alive()) HandlerType::Invoke(e.handler, args...);
    }
  }

  size_t Count() const { return list_ ? list_->Count() : 0; }
  // Drops every subscriber; connections made on the event so far become inert.
  void Clear() { list_.reset(); }
  // Identifies this event's list to connections (Connection::List); nullptr before any subscriber.
  const detail::EventList* Id() const { return list_.get(); }

 private:
  detail::EventList& List() { return *ListPtr(); }
  const std::shared_ptr<detail::EventList>& ListPtr() {
    if (!list_) list_ = std::make_shared<detail::EventList>();
    return list_;
  }

  std::shared_ptr<detail::EventList> list_;
};

}  // namespace engine
