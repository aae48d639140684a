// Storage for tweens: slabs of equal-sized blocks, one size class per tween kind, so the tweens one update
// walks lie next to each other in the order they were started instead of wherever the heap put them.
// Used by the tween calls (Tweens.h); main thread only.
#pragma once

#include <cstddef>
#include <memory>

namespace Engine {

namespace TweenPool {
// A block of at least `bytes` (aligned for any tween); blocks of one size come from the same slabs.
void* Allocate(size_t bytes);
// Gives back a block from Allocate with the same size.
void Free(void* block, size_t bytes);
} // namespace TweenPool

// Allocator over the pool, for std::allocate_shared: the tween and its control block share one block.
template <class T> struct TweenAllocator {
    using value_type = T;
    TweenAllocator() = default;
    template <class U> TweenAllocator(const TweenAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(TweenPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { TweenPool::Free(p, n * sizeof(T)); }
    template <class U> bool operator==(const TweenAllocator<U>&) const { return true; }
};

// A new tween of type T in the pool.
template <class T> std::shared_ptr<T> MakePooledTween() {
    return std::allocate_shared<T>(TweenAllocator<T>());
}

} // namespace Engine
