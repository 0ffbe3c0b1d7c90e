#include "engine/core/Event.h"

#include <algorithm>

namespace engine {
namespace detail {

namespace {
// Holes are dropped once they outnumber the live entries (and are more than a few), so a list
// that pooled objects keep leaving and joining stays within twice its live size.
constexpr uint32_t kMinHolesToCompact = 16;
}  // namespace

EventList::Entries& EventList::Writable() {
  if (!entries_) {
    entries_ = std::make_shared<Entries>();
    entries_->reserve(8);
  } else if (entries_.use_count() > 1) {
    // A raise is walking this list: change a copy, leaving the holes behind.
    auto copy = std::make_shared<Entries>();
    copy->reserve(entries_->capacity());
    for (const Entry& e : *entries_) {
      if (!e.removed) copy->push_back(e);
    }
    entries_ = std::move(copy);
    holes_ = 0;
  } else if (holes_ >= kMinHolesToCompact && holes_ > live_) {
    std::erase_if(*entries_, [](const Entry& e) { return e.removed; });
    holes_ = 0;
  }
  return *entries_;
}

uint64_t EventList::Add(const HandlerData& handler) {
  Entries& w = Writable();
  const uint64_t id = nextId_++;
  w.push_back({handler, id, false});
  ++live_;
  return id;
}

void EventList::Erase(Entry& entry) {
  entry.removed = true;
  entry.handler = {};
  --live_;
  ++holes_;
}

void EventList::Remove(uint64_t id) {
  if (id == 0 || !entries_) return;
  // Ids grow along the list (appends take the next id, copies and compaction keep the order).
  auto find = [&](Entries& list) -> Entry* {
    auto it = std::lower_bound(list.begin(), list.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
    return it != list.end() && it->id == id && !it->removed ? &*it : nullptr;
  };
  if (!find(*entries_)) return;
  Entries& w = Writable();
  if (Entry* e = find(w)) Erase(*e);
}

void EventList::RemoveLast(const HandlerData& handler) {
  if (!entries_) return;
  for (size_t i = entries_->size(); i-- > 0;) {
    const Entry& e = (*entries_)[i];
    if (e.removed || !e.handler.SameAs(handler)) continue;
    const uint64_t id = e.id;
    Remove(id);
    return;
  }
}

}  // namespace detail

Connection::Connection(Connection&& other) noexcept
    : list_(std::move(other.list_)), handler_(other.handler_), id_(other.id_) {
  other.list_.reset();
  other.id_ = 0;
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    Disconnect();
    list_ = std::move(other.list_);
    handler_ = other.handler_;
    id_ = other.id_;
    other.list_.reset();
    other.id_ = 0;
  }
  return *this;
}

void Connection::Disconnect() {
  Suspend();
  list_.reset();
}

void Connection::Suspend() {
  if (id_ == 0) return;
  if (std::shared_ptr<detail::EventList> list = list_.lock()) list->Remove(id_);
  id_ = 0;
}

void Connection::Resume() {
  if (id_ != 0) return;
  if (std::shared_ptr<detail::EventList> list = list_.lock()) id_ = list->Add(handler_);
}

}  // namespace engine
