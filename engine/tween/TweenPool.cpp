#include "engine/tween/TweenPool.h"

#include <array>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TWEEN_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TWEEN_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TWEEN_POOL_POISON(p, n) ((void)(p), (void)(n))
#define TWEEN_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine::TweenPool {

namespace {

constexpr size_t GRAIN = 16;       // block sizes round up to this, which also keeps blocks aligned
constexpr size_t LARGEST = 1024;   // bigger tweens (none of ours) go to the heap
constexpr size_t SLAB = 64 * 1024; // bytes per slab

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* cursor = nullptr;
    std::byte* end = nullptr;
};

struct Pool {
    std::array<SizeClass, LARGEST / GRAIN + 1> classes;
};

// Never destroyed: a handle may let go of its tween's control block during static destruction, or after
// every runtime is gone. Slabs stay reachable from here, so leak checkers do not report them.
Pool& Instance() {
    static Pool* pool = new Pool;
    return *pool;
}

size_t Rounded(size_t bytes) {
    return (bytes + GRAIN - 1) / GRAIN * GRAIN;
}

} // namespace

void* Allocate(size_t bytes) {
    size_t size = Rounded(bytes);
    if (size > LARGEST || size == 0) return ::operator new(bytes);
    SizeClass& c = Instance().classes[size / GRAIN];
    if (FreeBlock* block = c.free) {
        TWEEN_POOL_UNPOISON(block, size);
        c.free = block->next;
        return block;
    }
    if (c.cursor == nullptr || size_t(c.end - c.cursor) < size) {
        // The old slab's tail is too small for one more block; it stays unused.
        c.cursor = static_cast<std::byte*>(::operator new(SLAB));
        c.end = c.cursor + SLAB;
    }
    void* block = c.cursor;
    c.cursor += size;
    return block;
}

void Free(void* block, size_t bytes) {
    size_t size = Rounded(bytes);
    if (size > LARGEST || size == 0) {
        ::operator delete(block);
        return;
    }
    SizeClass& c = Instance().classes[size / GRAIN];
    auto* f = static_cast<FreeBlock*>(block);
    f->next = c.free;
    c.free = f;
    // A stale pointer into a freed tween is still caught by the address sanitizer; only the link is open.
    TWEEN_POOL_POISON(static_cast<std::byte*>(block) + sizeof(FreeBlock), size - sizeof(FreeBlock));
}

} // namespace Engine::TweenPool
