#pragma once
// A first-in first-out queue over one growing buffer: pushing and popping never allocate once the
// buffer holds as many items as were ever queued at once, so pools cycle their objects for free.

#include <cstddef>
#include <utility>
#include <vector>

namespace game {

template <class T>
class PoolQueue {
 public:
  void Reserve(size_t capacity) {
    if (capacity > items_.size()) Grow(capacity);
  }
  void Push(T item) {
    if (count_ == items_.size()) Grow(items_.empty() ? 8 : items_.size() * 2);
    items_[(head_ + count_) % items_.size()] = std::move(item);
    ++count_;
  }
  // The item at the head; the queue must not be empty.
  T Pop() {
    T item = std::move(items_[head_]);
    items_[head_] = T();
    head_ = (head_ + 1) % items_.size();
    --count_;
    return item;
  }
  const T& Front() const { return items_[head_]; }
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  // The i-th item from the head.
  const T& operator[](size_t i) const { return items_[(head_ + i) % items_.size()]; }

 private:
  void Grow(size_t capacity) {
    std::vector<T> grown(capacity);
    for (size_t i = 0; i < count_; ++i) grown[i] = std::move(items_[(head_ + i) % items_.size()]);
    items_ = std::move(grown);
    head_ = 0;
  }

  std::vector<T> items_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace game
