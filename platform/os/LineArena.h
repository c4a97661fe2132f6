// LineArena: one line heap's regions and free lists (see LineHeap, which keeps one for the
// process).
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace os {

// One heap's regions and free lists. Thread-safe.
class LineArena {
public:
    static constexpr size_t kAlignment = 64;
    // Larger blocks come from the global operator new.
    static constexpr size_t kLargestBlock = 16384;
    static constexpr size_t kRegionBytes = size_t(8) << 20;

    LineArena() = default;
    // Unmaps the regions: every block must have been released or be no longer used.
    ~LineArena();
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;

    // A 64-byte aligned block of at least `size` bytes; throws std::bad_alloc when out of memory.
    void* allocate(size_t size);
    // Gives back a block from allocate with the same size.
    void release(void* block, size_t size) noexcept;
    // Bytes of the regions mapped so far.
    size_t mappedBytes() const noexcept;

private:
    static constexpr size_t kClasses = kLargestBlock / kAlignment + 1;
    mutable std::mutex lock_;
    std::array<void*, kClasses> free_{};
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<char*> regions_;
};

}  // namespace os
