#include <cstdlib>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/physics/BulletMemory.h"

namespace engine::physics {

namespace {

// Every block starts 16 bytes after its header, so blocks keep the 16-byte alignment Bullet asks
// for (malloc's, and every block size is a multiple of 16).
struct alignas(16) Header {
  uint32_t sizeClass;
  uint32_t magic;
  void* base;  // what malloc returned, for blocks the pool does not keep
};
static_assert(sizeof(Header) == 16);

constexpr uint32_t kMagic = 0xb0110c8du;
constexpr uint32_t kClasses = 40;
constexpr uint32_t kOwnBlock = 0xffffffffu;  // over-aligned: straight from malloc, freed to it
constexpr size_t kMinBlock = 16;
constexpr size_t kSlab = size_t{1} << 20;
// Larger blocks get their own malloc instead of a cut from a slab (a slab would waste too much
// on them); given back, they wait on their free list like any other.
constexpr size_t kLargestCut = kSlab / 4;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  FreeBlock* free[kClasses] = {};
  char* slabAt = nullptr;
  size_t slabLeft = 0;
  BulletMemoryStats stats;

  static uint32_t ClassOf(size_t size) {
    uint32_t c = 0;
    size_t s = kMinBlock;
    while (s < size) s <<= 1, ++c;
    return c;
  }
  static size_t SizeOf(uint32_t c) { return kMinBlock << c; }

  void* Take(size_t size) {
    const uint32_t c = ClassOf(size ? size : 1);
    if (c >= kClasses) return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    ++stats.requests;
    if (FreeBlock* b = free[c]) {
      free[c] = b->next;
      ++stats.reused;
      return b;
    }
    const size_t whole = sizeof(Header) + SizeOf(c);
    char* at = nullptr;
    if (whole > kLargestCut) {
      at = static_cast<char*>(std::malloc(whole));
      if (!at) return nullptr;
      ++stats.beyond;
      stats.heldBytes += whole;
    } else {
      if (slabLeft < whole) {
        // What is left of the old slab stays unused: it is smaller than this block.
        char* slab = static_cast<char*>(std::malloc(kSlab));
        if (!slab) return nullptr;
        ++stats.beyond;
        stats.heldBytes += kSlab;
        slabAt = slab;
        slabLeft = kSlab;
      } else {
        ++stats.carved;
      }
      at = slabAt;
      slabAt += whole;
      slabLeft -= whole;
    }
    auto* h = new (at) Header{c, kMagic, nullptr};
    return h + 1;
  }

  void Give(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->magic != kMagic) std::abort();  // not Bullet's block from this pool: memory is damaged
    if (h->sizeClass == kOwnBlock) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++stats.frees;
      }
      std::free(h->base);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    ++stats.frees;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free[h->sizeClass];
    free[h->sizeClass] = b;
  }

  // Alignments above 16 are rare in Bullet (none in the paths we use): malloc'd apart, not pooled.
  void* TakeOverAligned(size_t size, size_t alignment) {
    char* base = static_cast<char*>(std::malloc(size + alignment + sizeof(Header)));
    if (!base) return nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++stats.requests;
      ++stats.beyond;
    }
    const auto start = reinterpret_cast<uintptr_t>(base + sizeof(Header));
    const uintptr_t aligned = (start + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    auto* h = reinterpret_cast<Header*>(aligned) - 1;
    new (h) Header{kOwnBlock, kMagic, base};
    return reinterpret_cast<void*>(aligned);
  }
};

// Never destroyed: Bullet objects that outlive main's end (statics, leaked worlds) still give
// their blocks back to it.
Pool& ThePool() {
  alignas(Pool) static unsigned char storage[sizeof(Pool)];
  static Pool* pool = new (storage) Pool();
  return *pool;
}

void* AlignedAlloc(size_t size, int alignment) {
  Pool& pool = ThePool();
  void* p = alignment > 16 ? pool.TakeOverAligned(size, static_cast<size_t>(alignment)) : pool.Take(size);
  return p;
}
void AlignedFree(void* p) { ThePool().Give(p); }
void* Alloc(size_t size) { return ThePool().Take(size); }
void Free(void* p) { ThePool().Give(p); }

std::once_flag gInstalled;

// Before main: Bullet's first allocation must already come from the pool, since its blocks are
// given back through the same hook.
[[maybe_unused]] const bool gInstalledAtStart = (InstallBulletMemory(), true);

}  // namespace

void InstallBulletMemory() {
  std::call_once(gInstalled, [] {
    ThePool();
    btAlignedAllocSetCustom(Alloc, Free);
    btAlignedAllocSetCustomAligned(AlignedAlloc, AlignedFree);
  });
}

void* BulletAlignedAlloc(size_t size, int alignment) { return btAlignedAlloc(size, alignment); }
void BulletAlignedFree(void* p) { btAlignedFree(p); }

BulletMemoryStats BulletMemory() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.stats;
}

}  // namespace engine::physics
