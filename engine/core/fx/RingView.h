#pragma once
// RingView: the entries of a fixed ring, oldest first, read like a span (size, index, range-for).
// The ring's capacity is a power of two, so an index wraps with a mask. A view is valid until its
// ring next changes.

#include <cstddef>
#include <iterator>

namespace engine {

template <class T, size_t kCapacity>
class RingView {
  static_assert(kCapacity > 0 && (kCapacity & (kCapacity - 1)) == 0, "a ring's capacity is a power of two");

 public:
  static constexpr size_t kMask = kCapacity - 1;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    Iterator() = default;
    Iterator(const T* ring, size_t slot) : ring_(ring), slot_(slot) {}
    const T& operator*() const { return ring_[slot_ & kMask]; }
    const T* operator->() const { return &ring_[slot_ & kMask]; }
    Iterator& operator++() {
      ++slot_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++slot_;
      return before;
    }
    bool operator==(const Iterator& o) const { return slot_ == o.slot_; }

   private:
    const T* ring_ = nullptr;
    size_t slot_ = 0;  // unwrapped: head + position
  };

  RingView() = default;
  RingView(const T* ring, size_t head, size_t count) : ring_(ring), head_(head), count_(count) {}

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // i < size(): the i-th oldest.
  const T& operator[](size_t i) const { return ring_[(head_ + i) & kMask]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[count_ - 1]; }
  Iterator begin() const { return {ring_, head_}; }
  Iterator end() const { return {ring_, head_ + count_}; }

 private:
  const T* ring_ = nullptr;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace engine
