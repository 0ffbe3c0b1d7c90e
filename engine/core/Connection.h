#pragma once
// Connection: one handler's place in one Event's list, owned by whoever made it. It leaves the
// list when it is destroyed (a scoped connection, as in EnTT's signal library), so an owner cannot
// forget the other half of its subscription. A component's connections come from
// Component::Listen and are kept for it by its scene, which drops them when it stops being live,
// makes them again when it is enabled and ends them with it (Component.h).
//
//   engine::Connection c = onWin.Connect(engine::Handler<>::Of<&Hud::ShowWin>(this));
//   ...                                   // c.Disconnect(), or c goes out of scope
//
// A connection keeps its handler while it is out of the list, so Resume joins again at the end,
// as a fresh subscription would. An event that is destroyed first leaves its connections inert
// (every call on them is a no-op); so does moving from one.
//
// The list is the event's own (Event.h): entries are kept in subscription order and carry
// increasing ids, so a connection finds its entry by binary search and leaves a hole that the
// list compacts later in one pass; a list that a raise is walking is never changed in place (the
// change goes to a copy). Connecting or disconnecting outside a raise reuses the list's storage.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
namespace detail {

// A handler with its argument types erased; Event<Args...> casts `thunk` back before calling it.
// (receiver, key) is the subscriber's identity: the receiving object and the operation.
struct HandlerData {
  void* receiver = nullptr;
  const void* key = nullptr;
  void (*thunk)() = nullptr;
  // Set for receivers that are components: a destroyed one is skipped by a raise.
  Ref<Object> alive;

  bool SameAs(const HandlerData& o) const { return receiver == o.receiver && key == o.key; }
  bool Alive() const { return alive.IsNull() || alive.Get() != nullptr; }
};

// One event's subscribers, shared by the event (strongly) and its connections (weakly).
class EventList {
 public:
  struct Entry {
    HandlerData handler;
    uint64_t id = 0;       // grows with the position in the list; kept by removed entries
    bool removed = false;  // a hole, skipped by raises and dropped at the next compaction
  };
  using Entries = std::vector<Entry>;

  // Appends; returns the new entry's id (never 0).
  uint64_t Add(const HandlerData& handler);
  // Removes the entry with this id; an id that is not listed (0, removed, cleared) changes nothing.
  void Remove(uint64_t id);
  // Removes the last live entry of handler's (receiver, key) pair, if any.
  void RemoveLast(const HandlerData& handler);
  size_t Count() const { return live_; }
  // The entries as they are now, unchanged for as long as the caller holds them.
  std::shared_ptr<const Entries> Snapshot() const { return entries_; }

 private:
  Entries& Writable();
  void Erase(Entry& entry);

  std::shared_ptr<Entries> entries_;
  uint64_t nextId_ = 1;
  uint32_t live_ = 0;
  uint32_t holes_ = 0;
};

}  // namespace detail

class Connection {
 public:
  Connection() = default;
  // Not connected yet: Resume joins the list.
  Connection(const std::shared_ptr<detail::EventList>& list, const detail::HandlerData& handler)
      : list_(list), handler_(handler) {}
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  // In its event's list now.
  bool Connected() const { return id_ != 0 && !list_.expired(); }
  // Leaves the list for good; a raise under way still calls the handler (it walks the list as it
  // was when it began).
  void Disconnect();
  // Leaves the list but keeps the handler for Resume.
  void Suspend();
  // Joins at the end of the list again; nothing when connected, disconnected or the event is gone.
  void Resume();

  // The list this connection belongs to (identity only), or nullptr once disconnected or gone.
  const detail::EventList* List() const { return list_.lock().get(); }
  const detail::HandlerData& HandlerInfo() const { return handler_; }

 private:
  std::weak_ptr<detail::EventList> list_;
  detail::HandlerData handler_;
  uint64_t id_ = 0;
};

}  // namespace engine
