// LineHeap: memory for the engine's many mid-sized objects that every frame walks (sprites and
// other world objects, their animations). Blocks are whole cache lines (64-byte aligned, sizes
// rounded up to lines), carved in creation order from large regions the kernel is asked to back
// with transparent huge pages. A frame over tens of thousands of sprites then runs through a few
// huge pages instead of thousands of small ones, each of which would cost a TLB miss and a page
// walk, and objects made one after another sit back to back, as the cores' prefetchers expect.
//
// Freed blocks go to a free list of their size and are reused. Blocks larger than the largest
// size class come from the global aligned operator new. The process-wide heap hands every block
// to the global operator new instead in builds with the address sanitizer (so it still sees each
// object) and where the system has no memory mapping calls.
#pragma once

#include <cstddef>

namespace os {

// The process-wide heap.
class LineHeap {
public:
    static void* allocate(size_t size);
    static void release(void* block, size_t size) noexcept;
};

}  // namespace os
