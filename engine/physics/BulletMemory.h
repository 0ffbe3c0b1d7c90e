#pragma once
// Where Bullet's memory comes from. Bullet allocates through one process-wide hook (its aligned
// allocator): collision algorithms and manifolds beyond the dispatcher's own pools, the pair
// cache's arrays as they grow, the solver's arrays, compound algorithms' child lists. The engine
// installs a pool behind that hook before any Bullet object is made (at start-up, and again,
// idempotently, when a Simulation is made): blocks come in power-of-two sizes, and a block Bullet
// gives back waits on its size's free list for the next request of that size, so once a world has
// run at its peak, stepping it again takes nothing from the C allocator. Memory the pool took is
// kept for the process's life (a level's peak is the next level's too).

#include <cstddef>
#include <cstdint>

namespace engine::physics {

struct BulletMemoryStats {
  uint64_t requests = 0;   // Bullet's allocations since the process started
  uint64_t reused = 0;     // ... served by a block Bullet gave back earlier
  uint64_t carved = 0;     // ... cut from memory the pool already held
  uint64_t beyond = 0;     // ... that needed new memory from the C allocator (one malloc each)
  uint64_t frees = 0;      // blocks Bullet gave back
  uint64_t heldBytes = 0;  // taken from the C allocator, never given back
  uint64_t FromPool() const { return reused + carved; }
};

// Installs the pool behind Bullet's allocator hooks; later calls do nothing.
void InstallBulletMemory();
BulletMemoryStats BulletMemory();

// Bullet's own allocation entry points (btAlignedAlloc, btAlignedFree), for checks of the hook.
void* BulletAlignedAlloc(size_t size, int alignment);
void BulletAlignedFree(void* p);

}  // namespace engine::physics
