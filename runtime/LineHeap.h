// LineHeap: memory for the engine's many mid-sized objects that every frame walks (sprites and
// other world objects, their animations). Blocks are whole cache lines (64-byte aligned, sizes
// rounded up to lines), carved in creation order from large regions the kernel is asked to back
// with transparent huge pages. A frame over tens of thousands of sprites then runs through a few
// huge pages instead of thousands of small ones, each of which would cost a TLB miss and a page
// walk, and objects made one after another sit back to back, as the cores' prefetchers expect.
//
// The storage of runtime arrays comes from it too (LineAllocator), apart from the objects: an
// animation's frame list is one, read on every update of its sprite. Scattered over the small
// pages of the general heap, those reads cost a frame over 20,000 sprites about a twentieth of
// its time. Lists larger than the largest line block come in power-of-two sizes.
//
// Freed blocks go to a free list of their size and are reused. Blocks larger than the largest
// size class come from the global aligned operator new. The process-wide heap hands every block
// to the global operator new instead in builds with the address sanitizer (so it still sees each
// object) and where the system has no memory mapping calls.
#pragma once

#include <cstddef>
#include <new>

namespace rt {

// The process-wide heap.
class LineHeap {
public:
    // Blocks for objects.
    static void* allocate(size_t size);
    static void release(void* block, size_t size) noexcept;
    // Blocks for list storage, from regions of their own. Mixed in with the objects, lists would
    // change the distance from one object to the next; a distance of a power of two (a 1536-byte
    // sprite, its 256-byte animation and that animation's 256-byte list) puts the same field of
    // every object on the same few cache sets, and a walk over them evicts its own lines.
    static void* allocateList(size_t size);
    static void releaseList(void* block, size_t size) noexcept;
};

// A standard allocator over the line heap, for containers whose storage frames walk.
template <class T>
struct LineAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 64, "line heap blocks are aligned to 64 bytes");

    LineAllocator() noexcept = default;
    template <class U>
    LineAllocator(const LineAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(LineHeap::allocateList(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { LineHeap::releaseList(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const LineAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace rt
