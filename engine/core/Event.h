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

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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
    h.receiver_ = receiver;
    h.key_ = reinterpret_cast<const void*>(&Call<Method, T>);
    h.thunk_ = &Call<Method, T>;
    if constexpr (std::is_base_of_v<Component, T>) h.alive_ = Ref<Component>(receiver);
    return h;
  }
  // A handler that calls a free function; `receiver` is passed through as its first argument.
  static Handler Of(void (*fn)(void*, Args...), void* receiver) {
    Handler h;
    h.receiver_ = receiver;
    h.key_ = reinterpret_cast<const void*>(fn);
    h.thunk_ = fn;
    return h;
  }

  bool SameAs(const Handler& o) const { return receiver_ == o.receiver_ && key_ == o.key_; }
  bool Alive() const { return alive_.IsNull() || alive_.Get() != nullptr; }
  void Invoke(Args... args) const { thunk_(receiver_, args...); }

 private:
  template <auto Method, class T>
  static void Call(void* r, Args... args) {
    (static_cast<T*>(r)->*Method)(args...);
  }

  void* receiver_ = nullptr;
  const void* key_ = nullptr;
  Thunk thunk_ = nullptr;
  Ref<Component> alive_;
};

template <class... Args>
class Event {
 public:
  using HandlerType = Handler<Args...>;

  void Subscribe(const HandlerType& h) { Writable().push_back(h); }

  void Unsubscribe(const HandlerType& h) {
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].SameAs(h)) {
        auto& w = Writable();
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  void Raise(Args... args) const {
    if (!list_ || list_->empty()) return;
    std::shared_ptr<std::vector<HandlerType>> snapshot = list_;  // keeps this list unchanged
    for (const HandlerType& h : *snapshot) {
      if (h.Alive()) h.Invoke(args...);
    }
  }

  size_t Count() const { return list_ ? list_->size() : 0; }
  void Clear() { list_.reset(); }

 private:
  // A list that is being raised is shared with the raise's snapshot; change a copy instead.
  std::vector<HandlerType>& Writable() {
    if (!list_) {
      list_ = std::make_shared<std::vector<HandlerType>>();
      list_->reserve(8);
    } else if (list_.use_count() > 1) {
      list_ = std::make_shared<std::vector<HandlerType>>(*list_);
    }
    return *list_;
  }

  std::shared_ptr<std::vector<HandlerType>> list_;
};

}  // namespace engine
