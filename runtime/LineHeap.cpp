#include "runtime/LineHeap.h"

#include <bit>
#include <cstdint>
#include <new>

#include "runtime/LineArena.h"

#if defined(__linux__)
#include <sys/mman.h>
#define PX_LINE_HEAP_MAPS 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define PX_LINE_HEAP_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PX_LINE_HEAP_PASSTHROUGH 1
#endif
#endif
#if !defined(PX_LINE_HEAP_MAPS)
#define PX_LINE_HEAP_PASSTHROUGH 1
#endif

namespace rt {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

void* globalAllocate(size_t size) {
    return ::operator new(size, std::align_val_t(LineArena::kAlignment));
}
void globalRelease(void* block) noexcept {
    ::operator delete(block, std::align_val_t(LineArena::kAlignment));
}

// A region aligned to a huge page, so each of its huge pages can be backed by one; null when the
// system refuses.
char* mapRegion() {
#if defined(PX_LINE_HEAP_MAPS)
    size_t span = LineArena::kRegionBytes + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    uintptr_t tail = aligned + LineArena::kRegionBytes, rawEnd = start + span;
    if (rawEnd > tail) munmap(reinterpret_cast<void*>(tail), rawEnd - tail);
    // Only advice: without huge pages the region still works with small ones.
    madvise(reinterpret_cast<void*>(aligned), LineArena::kRegionBytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
#else
    return nullptr;
#endif
}

void unmapRegion(char* region) noexcept {
#if defined(PX_LINE_HEAP_MAPS)
    munmap(region, LineArena::kRegionBytes);
#else
    (void)region;
#endif
}

}  // namespace

LineArena::~LineArena() {
    for (char* region : regions_) unmapRegion(region);
}

size_t LineArena::classOf(size_t size) noexcept {
    if (size <= kLargestBlock) return (size + kAlignment - 1) / kAlignment;
    // Buffers: one class per power of two above the largest line block.
    return kLineClasses + size_t(std::bit_width(size - 1) - std::bit_width(kLargestBlock - 1));
}

size_t LineArena::blockBytes(size_t size) noexcept {
    if (size == 0) size = 1;
    if (size <= kLargestBlock) return (size + kAlignment - 1) / kAlignment * kAlignment;
    if (size <= kLargestBuffer) return std::bit_ceil(size);
    return size;
}

void* LineArena::carve(Carver& from, size_t bytes) {
    if (size_t(from.end - from.next) < bytes) {
        char* region = mapRegion();
        if (!region) throw std::bad_alloc();
        regions_.push_back(region);
        // The rest of the old region stays unused: less than one block of this size.
        from.next = region;
        from.end = region + kRegionBytes;
    }
    void* block = from.next;
    from.next += bytes;
    return block;
}

void* LineArena::allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > kLargestBuffer) return globalAllocate(size);
    size_t cls = classOf(size);
    std::lock_guard<std::mutex> guard(lock_);
    if (void* block = free_[cls]) {
        free_[cls] = *static_cast<void**>(block);
        return block;
    }
    // Buffers carve their own regions: a few large blocks would otherwise end line regions early.
    return carve(size <= kLargestBlock ? lines_ : buffers_, blockBytes(size));
}

void LineArena::release(void* block, size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargestBuffer) {
        globalRelease(block);
        return;
    }
    size_t cls = classOf(size);
    std::lock_guard<std::mutex> guard(lock_);
    *static_cast<void**>(block) = free_[cls];
    free_[cls] = block;
}

size_t LineArena::mappedBytes() const noexcept {
    std::lock_guard<std::mutex> guard(lock_);
    return regions_.size() * kRegionBytes;
}

namespace {
enum class Heap { Objects, Lists };

#if !defined(PX_LINE_HEAP_PASSTHROUGH)
// Never destroyed: objects and lists may be freed during static destruction.
LineArena& arenaOf(Heap heap) {
    static LineArena* objects = new LineArena();
    static LineArena* lists = new LineArena();
    return heap == Heap::Objects ? *objects : *lists;
}
#endif

void* allocateFrom([[maybe_unused]] Heap heap, size_t size) {
#if defined(PX_LINE_HEAP_PASSTHROUGH)
    return globalAllocate(size == 0 ? 1 : size);
#else
    return arenaOf(heap).allocate(size);
#endif
}

void releaseTo([[maybe_unused]] Heap heap, void* block, [[maybe_unused]] size_t size) noexcept {
#if defined(PX_LINE_HEAP_PASSTHROUGH)
    if (block) globalRelease(block);
#else
    arenaOf(heap).release(block, size);
#endif
}
}  // namespace

void* LineHeap::allocate(size_t size) {
    return allocateFrom(Heap::Objects, size);
}

void LineHeap::release(void* block, size_t size) noexcept {
    releaseTo(Heap::Objects, block, size);
}

void* LineHeap::allocateList(size_t size) {
    return allocateFrom(Heap::Lists, size);
}

void LineHeap::releaseList(void* block, size_t size) noexcept {
    releaseTo(Heap::Lists, block, size);
}

}  // namespace rt
