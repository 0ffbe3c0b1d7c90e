// Replaces the global allocation functions and the C allocator's entry points to count calls;
// benchmarks read the counters around the code they measure (see AllocCounter.h).

#include "bench/support/AllocCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

// glibc's allocator under its own names: what the replacements below hand over to.
extern "C" {
// The replacements below call these names directly. A malloc that called malloc would re-enter
// itself, and an operator new that did so would raise both counters.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* p);
}

namespace {
// Constant-initialised, so allocations made while other globals are still being constructed are
// counted too.
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gCAllocations{0};

// Relaxed order is enough, because the counter is read for its own value and orders no other
// memory.
void CountC() { gCAllocations.fetch_add(1, std::memory_order_relaxed); }

// For 8, 8 & 7 is 0 and the test holds; for 12, 12 & 11 is 8 and it fails. Zero would pass the bit
// test, so it is ruled out first.
bool PowerOfTwo(size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Asks for one byte when size is 0, since operator new must return a non-null pointer there while
// malloc may return null. The call is counted before it is tried, so a failed one counts too; null
// goes back to the caller, which throws or passes it on.
void* NewBlock(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size ? size : 1);
}
void* NewAligned(std::size_t size, std::align_val_t al) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(static_cast<std::size_t>(al), size ? size : 1);
}
}  // namespace

namespace bench_support {
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
uint64_t CAllocationCount() { return gCAllocations.load(std::memory_order_relaxed); }
}  // namespace bench_support

extern "C" {
void* malloc(size_t size) noexcept {
  CountC();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  CountC();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
  // realloc(p, 0) frees; anything else may move the block, as an allocation would.
  if (size != 0 || !p) CountC();
  return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(size_t alignment, size_t size) noexcept {
  CountC();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
  CountC();
  return __libc_memalign(alignment, size);
}
// Reports failure by its return value and leaves *out untouched then. With 8-byte pointers an
// alignment of 8 or 16 passes, while 4 or 24 gives EINVAL and is not counted.
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (!PowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
  CountC();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) noexcept {
  CountC();
  return __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
  CountC();
  return __libc_pvalloc(size);
}
}

// The array form forwards here, so one new[] adds one to the count.
void* operator new(std::size_t size) {
  if (void* p = NewBlock(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return NewBlock(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return NewBlock(size); }
void* operator new(std::size_t size, std::align_val_t al) {
  if (void* p = NewAligned(size, al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) { return operator new(size, al); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return NewAligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return NewAligned(size, al);
}
// Plain and aligned blocks go back through the same glibc free, so the size and alignment passed
// to the other forms are not needed.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
